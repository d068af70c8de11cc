#pragma once

#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Opens the old data of a run ("REBUILD.dbf" or a dBase file), in physical order, without its
// index: the index may be the very damage the run repairs, or of a kind we do not read (MDX).
db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(
    const QString& dbfPath, db::AccessMode mode = db::AccessMode::Exclusive);

}  // namespace tolvenix
