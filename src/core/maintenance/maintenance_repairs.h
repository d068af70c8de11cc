#pragma once

#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

// The repairs a rebuild makes to each record of a table before posting it into the new file.
// `row` is the new row (in insert) with the old values copied in; the look-ups go through the
// shared components the run opened. Gives false when the record is to be dropped.
bool RepairRecord(int table, db::Cursor& row, PracticeTables& tables);

}  // namespace tolvenix
