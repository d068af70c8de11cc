#pragma once

#include <QString>
#include <QStringList>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Opens the old data of a run ("REBUILD.dbf" or a dBase file), in physical order, without its
// index: the index may be the very damage the run repairs, or of a kind we do not read (MDX).
db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(
    const QString& dbfPath, db::AccessMode mode = db::AccessMode::Exclusive,
    db::FileSystem& fs = db::FileSystem::posix());

// Opens the old data of a rebuild. A damaged file is read by its field list, on every record it
// holds (db::Table::openSalvaged; the file itself is left as it is): `repairs` gets what was set
// right on the way, and `declaredCount` the count the header had (else the file's own count).
db::Result<std::unique_ptr<db::Cursor>> OpenDamagedWorkTable(const QString& dbfPath,
                                                             uint32_t* declaredCount,
                                                             QStringList* repairs,
                                                             db::FileSystem& fs);

// What is said of the old data of a table (a failure to read it, a repair made on the way), told
// of the table whose data it is: the work files' names ("…REBUILD.dbf", "…REBUILD.fpt") mean
// nothing to the user.
QString InTableFileNames(const QString& text, const QString& workDbf, const QString& tablePath);

}  // namespace tolvenix
