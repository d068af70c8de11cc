/*
 * Opens a run's old data as a cursor, passing only the path and the access mode.
 */
#include "core/maintenance_work_table.h"

namespace tolvenix {

db::Result<std::unique_ptr<db::Cursor>> OpenWorkTable(const QString& dbfPath,
                                                      db::AccessMode mode) {
    return db::Cursor::open(dbfPath.toStdString(), mode);
}

}  // namespace tolvenix
