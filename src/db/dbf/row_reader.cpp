#include "dbf/row_reader.h"

#include "tolvenix/db/table.h"

namespace tolvenix::db {

RowReader::RowReader(std::unique_ptr<File> file, std::string path, uint16_t headerLength,
                     uint32_t recordLength)
    : m_file(std::move(file)),
      m_path(std::move(path)),
      m_headerLength(headerLength),
      m_recordLength(recordLength) {}

Result<RowReader> RowReader::open(Table& table) {
    // Rows a bulk load still holds reach the file first.
    if (Status s = table.flushBulk(); !s) return s;
    // A second handle of the file: its locks belong to its own opening, so closing it leaves
    // the table's locks alone.
    auto file = table.fileSystem().open(table.path(), OpenMode::ReadOnly);
    if (!file) return file.status();
    uint8_t header[12] = {};
    size_t got = 0;
    if (Status s = (*file)->read(0, header, sizeof header, &got); !s) return s;
    if (got != sizeof header)
        return Status(ErrorKind::Corrupt, "Table " + table.path() + " is damaged: short header");
    const uint16_t headerLength = uint16_t(header[8] | header[9] << 8);
    return RowReader(std::move(*file), table.path(), headerLength, table.recordLength());
}

Status RowReader::read(uint32_t first, uint32_t count, uint8_t* out) {
    if (count == 0) return {};
    const size_t bytes = size_t(count) * m_recordLength;
    const uint64_t offset = m_headerLength + uint64_t(first - 1) * m_recordLength;
    size_t got = 0;
    if (Status s = m_file->read(offset, out, bytes, &got); !s) return s;
    if (got != bytes)
        return {ErrorKind::Corrupt, "Table " + m_path + " is damaged: record " +
                                        std::to_string(first + got / m_recordLength) +
                                        " cannot be read"};
    return {};
}

}  // namespace tolvenix::db
