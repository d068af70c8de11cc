#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

class Table;

// Reads a table's rows in large pieces straight from its file, past the record cache: for
// passes over a whole table (building or checking its index), which read each row once and
// would only push out of the cache what the windows use. Anything that reads through the
// table itself may run alongside.
class RowReader {
public:
    static Result<RowReader> open(Table& table);

    // Reads `count` rows from record `first` on into `out` (count * record length bytes);
    // Corrupt when the file holds fewer.
    Status read(uint32_t first, uint32_t count, uint8_t* out);

private:
    RowReader(std::unique_ptr<File> file, std::string path, uint16_t headerLength,
              uint32_t recordLength);

    std::unique_ptr<File> m_file;
    std::string m_path;
    uint16_t m_headerLength;
    uint32_t m_recordLength;
};

}  // namespace tolvenix::db
