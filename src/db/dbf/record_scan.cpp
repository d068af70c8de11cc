#include "tolvenix/db/record_scan.h"

#include <algorithm>
#include <vector>

namespace tolvenix::db {
namespace {

// About what a processor's second-level cache holds: the copy out of the kernel's page cache and
// the look at each row then stay within it (measured faster than larger pieces, and than a
// mapping of the file, whose page faults cost more than the copy).
constexpr size_t kPieceBytes = size_t(256) << 10;

}  // namespace

Status scanRecords(Table& table, const ScanVisit& visit) {
    auto count = table.refreshRecordCount();
    if (!count) return count.status();
    auto file = table.fileSystem().open(table.path(), OpenMode::ReadOnly);
    if (!file) return file.status();
    const Status damaged(ErrorKind::Corrupt, "Table " + table.path() + " is damaged");
    uint8_t head[12];
    size_t got = 0;
    if (Status s = (*file)->read(0, head, sizeof head, &got); !s) return s;
    if (got != sizeof head) return damaged;
    const uint64_t headerLength = uint64_t(head[8]) | uint64_t(head[9]) << 8;
    const size_t length = table.recordLength();
    const uint64_t perPiece = std::max<size_t>(1, kPieceBytes / length);
    std::vector<uint8_t> piece(size_t(perPiece) * length);
    for (uint64_t from = 1; from <= *count; from += perPiece) {
        const size_t n = size_t(std::min<uint64_t>(perPiece, *count - from + 1));
        const size_t bytes = n * length;
        if (Status s = (*file)->read(headerLength + (from - 1) * length, piece.data(), bytes, &got); !s)
            return s;
        if (got != bytes) return damaged;
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* record = piece.data() + i * length;
            if (record[0] != '*') visit(record, uint32_t(from + i));
        }
    }
    return {};
}

}  // namespace tolvenix::db
