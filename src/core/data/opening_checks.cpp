/*
 * Runs the opening's memo-file header check on the table under a cursor.
 */
#include "core/data/opening_checks.h"

#include "tolvenix/db/table.h"

namespace tolvenix {

db::Status CheckOpenedTableFiles(db::Cursor& table) {
    return table.table().checkMemoFile();
}

}  // namespace tolvenix
