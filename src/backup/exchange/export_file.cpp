#include "backup/exchange/export_file.h"

#include <QFile>
#include <QFileInfo>
#include <memory>

#include "backup/exchange/exchange_text.h"
#include "core/text/field_text.h"

namespace tolvenix {

namespace {

constexpr char kLineEnd[] = "\r\n";
constexpr int kSignificantDigits = 15;
// The text goes to the file in pieces of this size.
constexpr qsizetype kWriteBlock = 64 * 1024;
const QString kDiskFullReason = QStringLiteral("No space left on device");
const QString kNotOrdinaryReason = QStringLiteral("it is not an ordinary file");

QString numberText(double value) {
    if (value == 0) return QStringLiteral("0");
    return QString::number(value, 'g', kSignificantDigits);
}

db::Status writeFailed(const QString& path, const QString& reason) {
    return {db::ErrorKind::Io, kExportWriteFailedMessage.arg(path, reason).toStdString()};
}

db::Status writeFailed(const QString& path, const db::Status& s) {
    const bool full = s.kind() == db::ErrorKind::DiskFull;
    const QString reason = full ? kDiskFullReason : QString::fromStdString(s.message());
    return {full ? db::ErrorKind::DiskFull : db::ErrorKind::Io,
            kExportWriteFailedMessage.arg(path, reason).toStdString()};
}

// The new text of an export, written beside the file it replaces and put in its place only
// when complete: the old file stays whole whatever fails, and no part is left behind.
class ExportWriter {
public:
    ExportWriter(db::FileSystem& fs, const QString& path) : m_fs(fs), m_path(path) {}
    ~ExportWriter() {
        if (m_part.empty()) return;
        m_file.reset();
        // Only an export that failed (and said so) leaves its part file; a leftover is
        // replaced by the next export to that file.
        (void)m_fs.remove(m_part);
    }

    db::Status open() {
        const std::string path = QFile::encodeName(m_path).toStdString();
        for (int n = 1;; ++n) {
            std::string part = path + ".part" + (n > 1 ? std::to_string(n) : std::string());
            auto opened = m_fs.open(part, db::OpenMode::CreateNew);
            if (opened.status().kind() == db::ErrorKind::Exists) continue;
            if (!opened) return opened.status();
            m_part = std::move(part);
            m_file = std::move(*opened);
            return {};
        }
    }
    db::Status write(const QByteArray& bytes) {
        m_pending += bytes;
        return m_pending.size() >= kWriteBlock ? flush() : db::Status();
    }
    // Writes the rest, forces the text to the disk and puts the file in place of the old one.
    db::Status commit() {
        db::Status s = flush();
        if (s) s = m_file->sync();
        if (!s) return s;
        m_file.reset();
        const std::string path = QFile::encodeName(m_path).toStdString();
        if (s = m_fs.rename(m_part, path); !s) return s;
        m_part.clear();
        return m_fs.syncDirectory(QFile::encodeName(QFileInfo(m_path).absolutePath()).toStdString());
    }

private:
    db::Status flush() {
        db::Status s = m_file->write(m_offset, m_pending.constData(), size_t(m_pending.size()));
        m_offset += uint64_t(m_pending.size());
        m_pending.clear();
        return s;
    }

    db::FileSystem& m_fs;
    QString m_path;
    std::string m_part;
    std::unique_ptr<db::File> m_file;
    QByteArray m_pending;
    uint64_t m_offset = 0;
};

// A character value between double quotes, a quote inside it written twice.
QString quoted(QString text) {
    return u'"' + text.replace(u'"', QStringLiteral("\"\"")) + u'"';
}

}  // namespace

bool IsExportedField(const db::FieldDef& field) {
    using T = db::FieldType;
    switch (field.type) {
        case T::Char:
        case T::Numeric:
        case T::Float:
        case T::Integer:
        case T::Double:
        case T::Currency:
        case T::Date:
        case T::Logical:
            return true;
        default:
            return false;
    }
}

db::Result<QString> ExportValue(db::Cursor& cursor, int field) {
    const db::FieldDef& def = cursor.fieldDef(field);
    if (def.type == db::FieldType::Char) return quoted(QString::fromStdString(cursor.asString(field)));
    if (cursor.isBlank(field)) return QString();
    switch (def.type) {
        case db::FieldType::Date:
            return dateText(cursor.asDate(field));
        case db::FieldType::Logical:
            return cursor.asBool(field) ? QStringLiteral("True") : QStringLiteral("False");
        default: {
            const db::Result<double> number = cursor.number(field);
            if (!number) return number.status();
            return numberText(*number);
        }
    }
}

QString ExportDoneText(int rows, const QString& path) {
    return rows == 1 ? kExportDoneOneMessage.arg(path) : kExportDoneMessage.arg(rows).arg(path);
}

db::Result<int> ExportFile(db::Cursor& cursor, const QString& path,
                           const QList<ComputedColumn>& computed, db::FileSystem& fs) {
    const QFileInfo existing(path);
    if (existing.exists() && !existing.isFile()) return writeFailed(path, kNotOrdinaryReason);
    QList<int> fields;
    QStringList names;
    for (int i = 0; i < cursor.fieldCount(); ++i) {
        if (!IsExportedField(cursor.fieldDef(i))) continue;
        fields << i;
        names << QString::fromStdString(cursor.fieldDef(i).name);
    }
    for (const ComputedColumn& column : computed) names << column.name;

    ExportWriter file(fs, path);
    if (db::Status s = file.open(); !s) return writeFailed(path, s);
    auto writeLine = [&file](const QStringList& values) {
        return file.write(EncodeExchangeText(values.join(u',')) + kLineEnd);
    };
    db::Status written = writeLine(names);
    db::Status s = cursor.first();
    int rows = 0;
    for (; s && written && !cursor.eof() && !cursor.isEmpty(); s = cursor.next()) {
        QStringList values;
        for (int field : fields) {
            // A number whose bytes are not one stops the export: no file, never a 0 in it.
            const db::Result<QString> value = ExportValue(cursor, field);
            if (!value) return value.status();
            values << *value;
        }
        for (const ComputedColumn& column : computed) values << quoted(column.value(cursor));
        written = writeLine(values);
        ++rows;
    }
    if (!s) return s;
    if (written) written = file.commit();
    if (!written) return writeFailed(path, written);
    return rows;
}

}  // namespace tolvenix
