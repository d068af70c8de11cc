#pragma once

#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Opens the old data of a run ("REBUILD.dbf" or a dBase file), in physical order, without its
// index: the index may be the very damage the run repairs, or of a kind we do not read (MDX).
db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(
    const QString& dbfPath, db::AccessMode mode = db::AccessMode::Exclusive);

// Opens the old data of a rebuild. A file cut short (its header counts more records than it
// holds) is opened on the records it holds: the header count of this work copy is lowered to
// them, and `declaredCount` gets the count the header had (else the file's own count).
db::Result<std::unique_ptr<db::Cursor>> OpenDamagedWorkTable(const QString& dbfPath,
                                                             uint32_t* declaredCount);

}  // namespace tolvenix
