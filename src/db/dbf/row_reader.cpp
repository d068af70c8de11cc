#include "dbf/row_reader.h"

namespace tolvenix::db {

Result<RowReader> RowReader::open(Table& table) {
    // Rows a bulk load still holds reach the file first.
    if (Status s = table.flushBulk(); !s) return s;
    return RowReader(table);
}

}  // namespace tolvenix::db
