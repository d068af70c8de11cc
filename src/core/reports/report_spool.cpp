/*
 * Writes a report's drawing rows to a numbered spool file in the data directory and reads them
 * back. The file is text: a header line with the magic and format version, then one tab-separated
 * line of fifteen fields per row, with pictures as base64 PNG. Writing is buffered in 64 KiB
 * batches, and reading flushes first, then streams the file in 1 MiB pieces. Each spool holds its
 * file under an exclusive lock, which is how the clean-up tells live spools from leftovers.
 */
#include "core/reports/report_spool.h"

#include <QBuffer>
#include <algorithm>

#include "core/reports/report_types.h"

namespace tolvenix {
namespace {

// Names run from REPORT00.ADT to REPORT99.ADT, so one directory holds at most a hundred spools.
constexpr int kSpoolNumbers = 100;
constexpr int kFlushAt = 64 * 1024;
constexpr int kFieldCount = 15;
const QByteArray kMagic = "TOLVENIX-REPORT-SPOOL";

QByteArray number(double v) {
    // Seventeen significant digits let a double read back exactly.
    return QByteArray::number(v, 'g', 17);
}

// Escapes the four bytes that would split a field or a line. The text is escaped as UTF-8 bytes,
// and multibyte characters pass through whole because none of their bytes match these four.
QByteArray escape(const QString& text) {
    QByteArray out;
    for (char c : text.toUtf8()) {
        switch (c) {
            case '\\':
                out += "\\\\";
                break;
            case '\t':
                out += "\\t";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            default:
                out += c;
        }
    }
    return out;
}

// An unknown escape keeps its second character, and a lone backslash at the end stays as it is.
QString unescape(const QByteArray& field) {
    QByteArray out;
    for (int i = 0; i < field.size(); ++i) {
        char c = field[i];
        if (c == '\\' && i + 1 < field.size()) {
            char n = field[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return QString::fromUtf8(out);
}

QByteArray encodeRow(const SpoolRow& r) {
    QByteArray picture;
    if (!r.Picture.isNull()) {
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        r.Picture.save(&buffer, "PNG");
        picture = picture.toBase64();
    }
    // The field order is the file format. decodeRow reads the same positions, so changing the
    // order or count means changing it and kFieldCount too.
    QList<QByteArray> f = {QByteArray::number(r.Page),
                           QByteArray::number(r.Code),
                           QByteArray::number(r.Type),
                           number(r.Col),
                           number(r.Row),
                           number(r.Width),
                           number(r.Height),
                           QByteArray::number(r.Style),
                           QByteArray::number(r.Font),
                           QByteArray::number(r.Justify),
                           QByteArray::number(r.PrnColor),
                           QByteArray::number(r.PreColor),
                           number(r.XOffset),
                           escape(r.Text),
                           picture};
    return f.join('\t') + '\n';
}

bool decodeRow(const QByteArray& line, SpoolRow* r) {
    QList<QByteArray> f = line.split('\t');
    if (f.size() != kFieldCount) return false;
    // Every number is read whole: a field that is not one is a damaged spool, never 0.
    bool ok = true;
    auto whole = [&](int i) {
        bool read = false;
        const int v = f[i].toInt(&read);
        ok = ok && read;
        return v;
    };
    auto real = [&](int i) {
        bool read = false;
        const double v = f[i].toDouble(&read);
        ok = ok && read;
        return v;
    };
    r->Page = whole(0);
    r->Code = whole(1);
    r->Type = whole(2);
    r->Col = real(3);
    r->Row = real(4);
    r->Width = real(5);
    r->Height = real(6);
    r->Style = whole(7);
    r->Font = whole(8);
    r->Justify = whole(9);
    r->PrnColor = whole(10);
    r->PreColor = whole(11);
    r->XOffset = real(12);
    if (!ok) return false;
    // Text and picture are set only after every number has read. Whether the picture loads does
    // not decide whether the row is accepted.
    r->Text = unescape(f[13]);
    if (!f[14].isEmpty()) r->Picture.loadFromData(QByteArray::fromBase64(f[14]), "PNG");
    return true;
}

QString fmt(double v) {
    return QString::number(v, 'g', 10);
}

QString colorText(int value) {
    return ColorFromWinValue(value).name();
}

}  // namespace

ReportSpool::ReportSpool(QString path, std::unique_ptr<db::File> file)
    : m_path(std::move(path)), m_file(std::move(file)) {}

ReportSpool::~ReportSpool() {
    m_file.reset();
    // Nobody is left to tell; a spool left behind goes with RemoveLeftoverReportSpools.
    (void)db::FileSystem::posix().remove(m_path.toStdString());
}

// Takes the first number whose file can be created new. Names that already exist are skipped; any
// other failure ends the search with that error.
db::Result<std::unique_ptr<ReportSpool>> ReportSpool::create(const QString& dataDir) {
    db::FileSystem& fs = db::FileSystem::posix();
    for (int n = 0; n < kSpoolNumbers; ++n) {
        // dataDir is joined without a separator, so n = 7 appends REPORT07.ADT directly to it.
        QString path = dataDir + QString::asprintf("REPORT%2.2d.ADT", n);
        auto file = fs.open(path.toStdString(), db::OpenMode::CreateNew);
        if (!file.ok()) {
            if (file.status().kind() == db::ErrorKind::Exists) continue;
            return file.status();
        }
        db::Status locked = (*file)->lockOpenMode(db::LockMode::Exclusive);
        if (!locked.ok()) return locked;
        // Another program's clean-up may have taken the new, still unlocked file away.
        if (!fs.exists(path.toStdString())) {
            // Stepping back retries the same number, which is free again now that the file is
            // gone.
            --n;
            continue;
        }
        std::unique_ptr<ReportSpool> spool(new ReportSpool(path, std::move(file.value())));
        // The header is only buffered; it reaches the file with the first flush.
        spool->m_buffer = kMagic + ' ' + QByteArray::number(kFormatVersion) + '\n';
        return spool;
    }
    return db::Status(db::ErrorKind::Exists,
                      QStringLiteral("All report spool files REPORT00.ADT to REPORT99.ADT in %1 "
                                     "are in use.")
                          .arg(dataDir)
                          .toStdString());
}

// Removes only the spools it can lock exclusively, so a spool held by its writer survives. Answers
// how many files were removed.
int RemoveLeftoverReportSpools(const QString& dataDir) {
    db::FileSystem& fs = db::FileSystem::posix();
    int removed = 0;
    for (int n = 0; n < kSpoolNumbers; ++n) {
        const std::string path = (dataDir + QString::asprintf("REPORT%2.2d.ADT", n)).toStdString();
        if (!fs.exists(path)) continue;
        auto file = fs.open(path, db::OpenMode::ReadWrite);
        if (!file.ok()) continue;
        // A spool in use is held exclusively by its writer; one nobody holds was left behind.
        if (!(*file)->lockOpenMode(db::LockMode::Exclusive).ok()) continue;
        if (fs.remove(path).ok()) ++removed;
    }
    return removed;
}

db::Status ReportSpool::append(const SpoolRow& row) {
    m_buffer += encodeRow(row);
    // A failed write can show up on a later append or flush, not only on the call that added the
    // row.
    if (m_buffer.size() >= kFlushAt) return flush();
    return {};
}

db::Status ReportSpool::flush() {
    if (m_buffer.isEmpty()) return {};
    // Writes after the bytes already written. m_size grows only when a write succeeds, so after a
    // failure the buffer is still there to be written again.
    db::Status st = m_file->write(m_size, m_buffer.constData(), m_buffer.size());
    if (!st.ok()) return st;
    m_size += m_buffer.size();
    m_buffer.clear();
    return {};
}

// Hands each row to visit in file order. The first error from reading, decoding or visit stops the
// walk and is returned.
db::Status ReportSpool::forEachRow(const std::function<db::Status(const SpoolRow&)>& visit) {
    db::Status st = flush();
    if (!st.ok()) return st;
    // Read in pieces, so a long report is never held whole.
    constexpr qsizetype kPiece = 1 << 20;
    const QByteArray header = kMagic + ' ' + QByteArray::number(kFormatVersion);
    const db::Status notSpool(db::ErrorKind::Corrupt, m_path.toStdString() + " is not a report spool");
    QByteArray pending;
    bool first = true;
    auto line = [&](const QByteArray& text) -> db::Status {
        if (first) {
            first = false;
            // The first line must equal the header exactly, so a spool of another format version
            // is refused.
            return text == header ? db::Status{} : notSpool;
        }
        if (text.isEmpty()) return {};
        SpoolRow row;
        if (!decodeRow(text, &row))
            return db::Status(db::ErrorKind::Corrupt, m_path.toStdString() + " has a damaged row");
        return visit(row);
    };
    for (uint64_t at = 0; at < m_size;) {
        QByteArray piece(static_cast<qsizetype>(std::min<uint64_t>(kPiece, m_size - at)), '\0');
        size_t got = 0;
        st = m_file->read(at, piece.data(), piece.size(), &got);
        if (!st.ok()) return st;
        if (got == 0) break;
        at += got;
        pending += piece.left(static_cast<qsizetype>(got));
        qsizetype from = 0;
        // Complete lines are handed on. The tail after the last newline waits in pending, so a row
        // split between two pieces is joined before it is decoded.
        for (qsizetype end; (end = pending.indexOf('\n', from)) >= 0; from = end + 1)
            if (st = line(pending.mid(from, end - from)); !st.ok()) return st;
        pending.remove(0, from);
    }
    // A last line without a newline is still read. A file with no lines at all is checked as a
    // header, so an empty file is refused.
    if (!pending.isEmpty() || first)
        if (st = line(pending); !st.ok()) return st;
    return {};
}

db::Result<QList<SpoolRow>> ReportSpool::readRows() {
    QList<SpoolRow> rows;
    db::Status st = forEachRow([&rows](const SpoolRow& row) {
        rows.append(row);
        return db::Status{};
    });
    if (!st.ok()) return st;
    return rows;
}

// Each page runs from the row after the previous feed through its own feed. A last page is always
// added, so [text, feed] gives (0,2) and an empty (2,2), and no rows give one page (0,0).
QList<std::pair<int, int>> SpoolPages(const QList<SpoolRow>& rows) {
    QList<std::pair<int, int>> pages;
    int first = 0;
    for (int i = 0; i < rows.size(); ++i) {
        if (rows[i].Code == kSpoolPageFeed) {
            pages.append({first, i + 1});
            first = i + 1;
        }
    }
    pages.append({first, static_cast<int>(rows.size())});
    return pages;
}

// Lists one line per row, with numbers shortened to ten significant digits and unknown codes shown
// by number.
QString DumpSpool(const QList<SpoolRow>& rows) {
    QString out;
    for (const SpoolRow& r : rows) {
        QString line = QStringLiteral("P%1 ").arg(r.Page);
        switch (r.Code) {
            case kSpoolText:
                line += QStringLiteral("text t%1 c=%2 r=%3 w=%4 f=%5 j=%6")
                            .arg(r.Type)
                            .arg(fmt(r.Col), fmt(r.Row), fmt(r.Width))
                            .arg(r.Font)
                            .arg(r.Justify);
                if (r.XOffset != 0) line += QStringLiteral(" o=%1").arg(fmt(r.XOffset));
                line += QStringLiteral(" \"%1\"").arg(r.Text);
                break;
            case kSpoolLineEnd:
                line += QStringLiteral("eol");
                break;
            case kSpoolPageFeed:
                line += QStringLiteral("feed");
                break;
            case kSpoolPicture:
                line += QStringLiteral("picture x=%1 y=%2 w=%3 %4x%5")
                            .arg(fmt(r.Col), fmt(r.Row), fmt(r.Width))
                            .arg(r.Picture.width())
                            .arg(r.Picture.height());
                break;
            case kSpoolBox:
                line += QStringLiteral("box x=%1 y=%2 w=%3 h=%4 pen=%5 prn=%6 pre=%7")
                            .arg(fmt(r.Col), fmt(r.Row), fmt(r.Width), fmt(r.Height))
                            .arg(r.Style)
                            .arg(colorText(r.PrnColor), colorText(r.PreColor));
                break;
            default:
                line += QStringLiteral("code %1").arg(r.Code);
        }
        out += line + '\n';
    }
    return out;
}

}  // namespace tolvenix
