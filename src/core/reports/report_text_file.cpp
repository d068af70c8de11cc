#include "core/reports/report_text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

#include "tolvenix/db/codepage.h"

namespace tolvenix {
namespace {

constexpr int kLineLength = 1000;

AppendQuestion& appendQuestion() {
    static AppendQuestion question;
    return question;
}

class LineBuffer {
public:
    explicit LineBuffer(const TextFileOptions& options) : m_options(options) { clear(); }

    void putCell(const SpoolRow& r, const ReportPageSetup& setup) {
        double x = (r.Type == 1 ? setup.columnLeft(static_cast<int>(r.Col)) : r.Col) + r.XOffset;
        double statedWidth = r.Type == 1 ? setup.columnWidth(static_cast<int>(r.Col)) : r.Width;
        int column = static_cast<int>(std::lround(x * m_options.CPI / 72.0)) + m_options.LeftOffset;
        int width = static_cast<int>(std::lround(statedWidth * m_options.CPI / 72.0));
        QString text = r.Text;
        if (text.left(6).toUpper() == QLatin1String("UNITED")) width = 0;
        if (width < 1) {
            text = text.trimmed();
            width = static_cast<int>(text.size());
        }
        QString fitted = r.Justify == 2 ? text.left(width).rightJustified(width, ' ')
                                        : text.left(width).leftJustified(width, ' ');
        if (column < 0 || column + width >= kLineLength) return;
        m_line.replace(column, width, fitted);
        m_pending = true;
        m_end = std::max(m_end, column + width);
    }

    // Emits the line and blanks the buffer.
    QString take() {
        QString line = m_line.left(m_end);
        if (!m_options.AskAppend) {
            while (line.endsWith(' ')) line.chop(1);
        }
        clear();
        return line;
    }

    bool pending() const { return m_pending; }

private:
    void clear() {
        m_line = QString(kLineLength, ' ');
        m_end = 0;
        m_pending = false;
    }

    const TextFileOptions& m_options;
    QString m_line;
    int m_end = 0;
    bool m_pending = false;
};

}  // namespace

void SetAppendQuestion(AppendQuestion question) {
    appendQuestion() = std::move(question);
}

QByteArray RenderReportText(const QList<SpoolRow>& rows, const ReportPageSetup& setup,
                            const TextFileOptions& options) {
    QString out;
    LineBuffer buffer(options);
    for (const SpoolRow& r : rows) {
        switch (r.Code) {
            case kSpoolText:
                buffer.putCell(r, setup);
                break;
            case kSpoolLineEnd:
                out += buffer.take() + QStringLiteral("\r\n");
                break;
            case kSpoolPageFeed:
                // Cells written since the last line end belong to this page.
                if (buffer.pending()) out += buffer.take() + QStringLiteral("\r\n");
                if (options.FormFeeds) out += QStringLiteral("\r\n\f");
                break;
            default:
                break;  // pictures and boxes have no text form
        }
    }
    if (buffer.pending()) out += buffer.take() + QStringLiteral("\r\n");
    if (options.FormFeeds) out += QStringLiteral("\f\r\n");
    std::string bytes = db::CodePage(0x03).fromUtf8(out.toStdString());
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

db::Status WriteReportTextFile(const QList<SpoolRow>& rows, const ReportPageSetup& setup,
                               const TextFileOptions& options) {
    QByteArray content;
    if (QFileInfo::exists(options.FileName) && options.AskAppend && appendQuestion() &&
        appendQuestion()(options.FileName)) {
        QFile old(options.FileName);
        if (!old.open(QIODevice::ReadOnly)) {
            return db::Status(db::ErrorKind::Io, old.errorString().toStdString());
        }
        content = old.readAll();
    }
    content += RenderReportText(rows, setup, options);
    QSaveFile file(options.FileName);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size() ||
        !file.commit()) {
        return db::Status(db::ErrorKind::Io, QStringLiteral("Cannot write %1: %2")
                                                 .arg(options.FileName, file.errorString())
                                                 .toStdString());
    }
    return {};
}

}  // namespace tolvenix
