#pragma once

#include <cstdint>

#include "tolvenix/db/status.h"
#include "tolvenix/db/table.h"

namespace tolvenix::db {

// Reads a table's rows in large pieces straight from its file, past the record cache: for
// passes over a whole table (building or checking its index), which read each row once and
// would only push out of the cache what the windows use. Anything that reads through the
// table itself may run alongside.
class RowReader {
public:
    static Result<RowReader> open(Table& table);

    // Reads `count` rows from record `first` on into `out` (count * record length bytes);
    // Corrupt when the file holds fewer.
    Status read(uint32_t first, uint32_t count, uint8_t* out) {
        return m_table->readRows(first, count, out);
    }

private:
    explicit RowReader(Table& table) : m_table(&table) {}

    Table* m_table;
};

}  // namespace tolvenix::db
