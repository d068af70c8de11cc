#pragma once

#include <cstdint>
#include <functional>

#include "tolvenix/db/status.h"
#include "tolvenix/db/table.h"

namespace tolvenix::db {

// A row as a scan gives it, with its record number; the bytes last only for the call.
using ScanVisit = std::function<void(const uint8_t* record, uint32_t recno)>;

// Reads the rows of a table's file in record order, in large sequential reads straight from the
// file rather than row by row through the record cache, and gives `visit` each row not marked
// deleted. It reads up to the record count the header has when the scan begins: rows another
// program appends meanwhile are left out. Rows this program holds back in a bulk load are
// written first.
Status scanRecords(Table& table, const ScanVisit& visit);

}  // namespace tolvenix::db
