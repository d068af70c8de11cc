/*
 * Turns spool rows into fixed-pitch text. TextRender walks the rows in order and hands each text
 * cell to LineBuffer, which places it at a character column of a 1000-character line and gives the
 * line up at a line end, a page feed or the finish. RenderReportText renders a whole row list at
 * once. WriteReportTextFile streams rows from the spool into a QSaveFile, after the old file's
 * bytes when the append question says so.
 */
#include "core/reports/report_text_file.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cmath>

#include "core/kit/saved_file.h"
#include "tolvenix/db/codepage.h"

namespace tolvenix {
namespace {

// A cell that would reach column 1000 or beyond is dropped whole, not cut.
constexpr int kLineLength = 1000;

// Empty until SetAppendQuestion installs one; while it is empty, an existing output file is always
// replaced.
AppendQuestion& appendQuestion() {
    static AppendQuestion question;
    return question;
}

class LineBuffer {
public:
    explicit LineBuffer(const TextFileOptions& options) : m_options(options) { clear(); }

    void putCell(const SpoolRow& r, const ReportPageSetup& setup) {
        // Points become characters at CPI per 72 points: x 144 at CPI 10 is column 20, plus
        // LeftOffset, and a width of 72 is 10 characters. Column cells (type 1) take both position
        // and width from the page setup.
        double x = (r.Type == 1 ? setup.columnLeft(static_cast<int>(r.Col)) : r.Col) + r.XOffset;
        double statedWidth = r.Type == 1 ? setup.columnWidth(static_cast<int>(r.Col)) : r.Width;
        int column = static_cast<int>(std::lround(x * m_options.CPI / 72.0)) + m_options.LeftOffset;
        int width = static_cast<int>(std::lround(statedWidth * m_options.CPI / 72.0));
        QString text = r.Text;
        // Text beginning with "UNITED" in any case is treated like a zero width: it is written
        // trimmed at its own length instead of fitted to the cell.
        if (text.left(6).toUpper() == QLatin1String("UNITED")) width = 0;
        if (width < 1) {
            text = text.trimmed();
            width = static_cast<int>(text.size());
        }
        // Justify 2 right-aligns and any other value left-aligns; text longer than the width is
        // cut at the right.
        QString fitted = r.Justify == 2 ? text.left(width).rightJustified(width, ' ')
                                        : text.left(width).leftJustified(width, ' ');
        if (column < 0 || column + width >= kLineLength) return;
        // A later cell overwrites an earlier one where they overlap; m_end tracks the furthest
        // column written.
        m_line.replace(column, width, fitted);
        m_pending = true;
        m_end = std::max(m_end, column + width);
    }

    // Emits the line and blanks the buffer.
    QString take() {
        QString line = m_line.left(m_end);
        // Claims lines keep their blanks up to m_end; other lines lose their trailing blanks.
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

// Spool rows to text as they come, a piece at a time.
class TextRender {
public:
    TextRender(const ReportPageSetup& setup, const TextFileOptions& options)
        : m_setup(setup), m_options(options), m_buffer(options) {}

    void add(const SpoolRow& r) {
        switch (r.Code) {
            case kSpoolText:
                m_buffer.putCell(r, m_setup);
                break;
            case kSpoolLineEnd:
                // Emitted even when empty, so blank lines stay in the file.
                m_out += m_buffer.take() + QStringLiteral("\r\n");
                break;
            case kSpoolPageFeed:
                // Cells written since the last line end belong to this page.
                if (m_buffer.pending()) m_out += m_buffer.take() + QStringLiteral("\r\n");
                if (m_options.FormFeeds) m_out += QStringLiteral("\r\n\f");
                break;
            default:
                break;  // pictures and boxes have no text form
        }
    }
    void finish() {
        if (m_buffer.pending()) m_out += m_buffer.take() + QStringLiteral("\r\n");
        // The finish puts the form feed before the last CR LF, the reverse of a page feed.
        if (m_options.FormFeeds) m_out += QStringLiteral("\f\r\n");
    }
    qsizetype pendingSize() const { return m_out.size(); }
    // The text so far in the file's code page.
    QByteArray take() {
        // Converts all the text gathered so far and empties it, so the output can go out in
        // pieces.
        std::string bytes = db::CodePage(0x03).fromUtf8(m_out.toStdString());
        m_out.clear();
        return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }

private:
    const ReportPageSetup& m_setup;
    const TextFileOptions& m_options;
    LineBuffer m_buffer;
    QString m_out;
};

}  // namespace

void SetAppendQuestion(AppendQuestion question) {
    appendQuestion() = std::move(question);
}

QByteArray RenderReportText(const QList<SpoolRow>& rows, const ReportPageSetup& setup,
                            const TextFileOptions& options) {
    TextRender render(setup, options);
    for (const SpoolRow& r : rows) render.add(r);
    render.finish();
    return render.take();
}

db::Status WriteReportTextFile(ReportSpool& spool, const ReportPageSetup& setup,
                               const TextFileOptions& options) {
    // The target is replaced only when CommitWhole succeeds at the end; any earlier return leaves
    // it as it was.
    QSaveFile file(options.FileName);
    auto failed = [&] {
        return db::Status(db::ErrorKind::Io, QStringLiteral("Cannot write %1: %2")
                                                 .arg(options.FileName, file.errorString())
                                                 .toStdString());
    };
    if (!file.open(QIODevice::WriteOnly)) return failed();
    // The old bytes go ahead of the new text, in 1 MiB pieces, only when the file exists, claims
    // mode is on and an installed question answers yes.
    if (QFileInfo::exists(options.FileName) && options.AskAppend && appendQuestion() &&
        appendQuestion()(options.FileName)) {
        QFile old(options.FileName);
        if (!old.open(QIODevice::ReadOnly)) {
            return db::Status(db::ErrorKind::Io, old.errorString().toStdString());
        }
        while (!old.atEnd()) {
            const QByteArray piece = old.read(1 << 20);
            if (file.write(piece) != piece.size()) return failed();
        }
    }
    // Written as the rows are read, so a long report is never held whole.
    constexpr qsizetype kWriteAt = 1 << 18;
    TextRender render(setup, options);
    db::Status st = spool.forEachRow([&](const SpoolRow& r) {
        render.add(r);
        // Text is converted and written each time 262144 characters are pending; a failed write
        // stops forEachRow with that status.
        if (render.pendingSize() < kWriteAt) return db::Status{};
        const QByteArray piece = render.take();
        return file.write(piece) == piece.size() ? db::Status{} : failed();
    });
    if (!st.ok()) return st;
    render.finish();
    const QByteArray rest = render.take();
    if (file.write(rest) != rest.size() || !CommitWhole(file)) return failed();
    return {};
}

}  // namespace tolvenix
