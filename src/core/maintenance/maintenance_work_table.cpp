/*
 * Opens the old data of a run as a cursor that ignores its indexes. When the table proves corrupt,
 * it falls back to a salvaged read-only cursor over every record, collecting the repair notes and
 * the record count the header declared. headerCount reads that count straight from the file bytes,
 * because the damaged table cannot be asked for it. InTableFileNames rewrites the messages so they
 * name the table instead of the work files.
 */
#include "core/maintenance/maintenance_work_table.h"

#include <QFile>
#include <QFileInfo>

namespace tolvenix {

namespace {

// The record count in the header (bytes 4 to 7), 0 when it cannot be read.
uint32_t headerCount(const QString& dbfPath) {
    QFile file(dbfPath);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    const QByteArray head = file.read(8);
    if (head.size() < 8) return 0;
    uint32_t count = 0;
    // The count is little-endian: bytes 7 down to 4 are shifted in, so byte 4 ends lowest. For
    // example, bytes 4 to 7 of 0x10 0x00 0x00 0x00 give 16.
    for (int i = 7; i >= 4; --i) count = (count << 8) | uint8_t(head[i]);
    return count;
}

}  // namespace

db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(const QString& dbfPath, db::AccessMode mode,
                                                      db::FileSystem& fs) {
    return db::Cursor::open(dbfPath.toStdString(), mode, fs, db::IndexOpen::Ignore);
}

db::Result<std::unique_ptr<db::Cursor>> OpenDamagedWorkTable(const QString& dbfPath,
                                                             uint32_t* declaredCount,
                                                             QStringList* repairs,
                                                             db::FileSystem& fs) {
    auto opened = OpenWorkTable(dbfPath, db::AccessMode::Exclusive, fs);
    if (opened.ok()) {
        auto count = (*opened)->recordCount();
        *declaredCount = count.ok() ? *count : 0;
        return opened;
    }
    // Only corruption is salvaged; any other failure, such as a missing file or a refused lock, is
    // returned as it is.
    if (opened.status().kind() != db::ErrorKind::Corrupt) return opened;
    *declaredCount = headerCount(dbfPath);
    std::vector<std::string> notes;
    auto salvaged = db::Table::openSalvaged(dbfPath.toStdString(), fs, &notes);
    if (!salvaged.ok()) return salvaged.status();
    for (const std::string& note : notes) *repairs << QString::fromStdString(note);
    // The salvaged cursor is read-only, so nothing is written to the damaged file.
    auto cursor = std::make_unique<db::Cursor>(*salvaged, db::AccessMode::ReadOnly);
    // The cursor is put on its first record before it is handed back; a failure here is returned
    // in place of the cursor.
    if (db::Status s = cursor->first(); !s) return s;
    return cursor;
}

QString InTableFileNames(const QString& text, const QString& workDbf, const QString& tablePath) {
    // The base name followed by a dot is replaced in any case, so both ".dbf" and ".fpt" names
    // change. For example, with work "/d/DATAREBUILD.dbf" and table "/d/DATA02.dbf",
    // "DATAREBUILD.fpt unreadable" becomes "DATA02.fpt unreadable".
    return QString(text).replace(QFileInfo(workDbf).completeBaseName() + QLatin1Char('.'),
                                 QFileInfo(tablePath).completeBaseName() + QLatin1Char('.'),
                                 Qt::CaseInsensitive);
}

}  // namespace tolvenix
