#include "tolvenix/db/record_scan.h"

#include <algorithm>
#include <vector>

#include "dbf/row_reader.h"

namespace tolvenix::db {
namespace {

// About what a processor's second-level cache holds: the copy out of the kernel's page cache and
// the look at each row then stay within it (measured faster than larger pieces, and than a
// mapping of the file, whose page faults cost more than the copy).
constexpr size_t kPieceBytes = size_t(256) << 10;

}  // namespace

Status scanRecords(Table& table, const ScanVisit& visit) {
    auto reader = RowReader::open(table);
    if (!reader) return reader.status();
    auto count = table.refreshRecordCount();
    if (!count) return count.status();
    const size_t length = table.recordLength();
    const uint64_t perPiece = std::max<size_t>(1, kPieceBytes / length);
    std::vector<uint8_t> piece(size_t(perPiece) * length);
    for (uint64_t from = 1; from <= *count; from += perPiece) {
        const auto n = uint32_t(std::min<uint64_t>(perPiece, *count - from + 1));
        if (Status s = reader->read(uint32_t(from), n, piece.data()); !s) return s;
        for (uint32_t i = 0; i < n; ++i) {
            const uint8_t* record = piece.data() + size_t(i) * length;
            if (record[0] != '*') visit(record, uint32_t(from + i));
        }
    }
    return {};
}

}  // namespace tolvenix::db
