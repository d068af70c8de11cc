/*
 * Checks that a table's FPT memo file agrees with the memo pointers in its rows; tables with any
 * other memo kind pass. notesOf reads the rows in batches and collects every non-zero memo block
 * with its row number, sorted by block. The main loop walks those notes in ascending order and
 * reads each note's 8-byte head through HeadReader, whose window moves forward with them. It fails
 * on the first note that starts in the header, lies past the end, lies inside the previous note,
 * has an unknown type or runs past the end. Last, the header's next free block must not point
 * inside a stored note.
 */
#include <algorithm>
#include <vector>

#include "byte_order.h"
#include "dbf/dbf_header.h"
#include "dbf/field_codec.h"
#include "dbf/memo_file.h"
#include "tolvenix/db/file_shape.h"

namespace tolvenix::db {
namespace {

constexpr uint64_t kMemoHeader = 512;
constexpr size_t kRowsPerRead = 4096;
constexpr size_t kWindow = 1 << 20;
// Type values above this one do not begin a note.
constexpr uint32_t kLastNoteType = uint32_t(MemoType::Object);

// A note as a row points at it.
struct Note {
    uint32_t block;
    uint32_t recno;
};

Status disagree(const std::string& why) { return {ErrorKind::Corrupt, why}; }

std::string rowAt(const Note& note) {
    return "row " + std::to_string(note.recno) + "'s note at block " + std::to_string(note.block);
}

// Reads the memo file in large pieces as the notes, met in block order, ask for their heads.
class HeadReader {
public:
    HeadReader(File& file, uint64_t size) : m_file(file), m_size(size) {}
    // The 8 bytes at `offset` (which lies at least 8 bytes before the end).
    Result<const uint8_t*> at(uint64_t offset) {
        // The window is refilled, starting at `offset`, whenever the 8 bytes are not all inside
        // it. With a 1 MiB window at 0, offset 1048572 needs bytes up to 1048580, so a new window
        // starts there.
        if (offset < m_start || offset + 8 > m_start + m_bytes.size()) {
            // The window never reaches past the file's end. Because the caller keeps offset + 8
            // within the size, at least 8 bytes are always requested.
            m_bytes.resize(size_t(std::min<uint64_t>(kWindow, m_size - offset)));
            size_t got = 0;
            if (Status s = m_file.read(offset, m_bytes.data(), m_bytes.size(), &got); !s) return s;
            if (got < 8) return disagree("the memo file could not be read whole");
            m_bytes.resize(got);
            m_start = offset;
        }
        return m_bytes.data() + (offset - m_start);
    }

private:
    File& m_file;
    uint64_t m_size;
    uint64_t m_start = 0;
    std::vector<uint8_t> m_bytes;
};

// Every note the table's rows point at, in block order.
Result<std::vector<Note>> notesOf(File& table, const DbfHeader& header) {
    std::vector<size_t> memoFields;
    for (size_t f = 0; f < header.layout.fields.size(); ++f)
        if (header.layout.fields[f].isMemo()) memoFields.push_back(f);
    std::vector<Note> notes;
    if (memoFields.empty()) return notes;
    const size_t length = header.layout.recordLength;
    std::vector<uint8_t> rows(kRowsPerRead * length);
    // Rows are read in batches of 4096: 10000 rows are read as 1..4096, 4097..8192, and
    // 8193..10000 (1808 rows).
    for (uint32_t first = 1; first <= header.recordCount; first += kRowsPerRead) {
        const uint32_t count = std::min<uint32_t>(kRowsPerRead, header.recordCount - first + 1);
        size_t got = 0;
        const uint64_t offset = header.headerLength + uint64_t(first - 1) * length;
        if (Status s = table.read(offset, rows.data(), count * length, &got); !s) return s;
        if (got < count * length) return disagree("the table holds fewer rows than it counts");
        for (uint32_t i = 0; i < count; ++i) {
            const uint8_t* row = rows.data() + size_t(i) * length;
            for (size_t f : memoFields) {
                const uint32_t block = field_codec::readMemoBlock(
                    header.layout.fields[f], row + header.layout.offsets[f]);
                // A zero block means the field holds no note.
                if (block != 0) notes.push_back({block, first + i});
            }
        }
    }
    // Sorting by block, then by row, puts two rows that point at one block next to each other, so
    // the second one fails as lying inside the first.
    std::sort(notes.begin(), notes.end(),
              [](const Note& a, const Note& b) {
                  return a.block != b.block ? a.block < b.block : a.recno < b.recno;
              });
    return notes;
}

}  // namespace

Status checkMemoAgreement(FileSystem& fs, const std::string& dbfPath,
                          const std::string& memoPath) {
    auto table = fs.open(dbfPath, OpenMode::ReadOnly);
    if (!table) return table.status();
    auto tableSize = (*table)->size();
    if (!tableSize) return tableSize.status();
    std::vector<uint8_t> head(65536);
    size_t got = 0;
    if (Status s = (*table)->read(0, head.data(), head.size(), &got); !s) return s;
    auto header = dbf::parseHeader(head.data(), got, *tableSize, dbfPath);
    if (!header) return header.status();
    // Only FPT memo files are checked.
    if (header->memoKind != MemoKind::Fpt) return {};

    auto memo = fs.open(memoPath, OpenMode::ReadOnly);
    if (!memo) return memo.status();
    auto size = (*memo)->size();
    if (!size) return size.status();
    uint8_t memoHead[8] = {};
    if (Status s = (*memo)->read(0, memoHead, sizeof memoHead, &got); !s) return s;
    const uint32_t blockSize = uint32_t(memoHead[6]) << 8 | memoHead[7];
    if (got < sizeof memoHead || *size < kMemoHeader || blockSize == 0)
        return disagree("the memo file has no sound header");
    // This is the first block past the 512-byte header: 8 for 64-byte blocks, 6 for 100-byte
    // blocks, 1 for 512-byte blocks.
    const uint64_t firstBlock = (kMemoHeader + blockSize - 1) / blockSize;
    const uint64_t nextFree = be32(memoHead);

    auto notes = notesOf(**table, *header);
    if (!notes) return notes.status();
    HeadReader reader(**memo, *size);
    uint64_t usedEnd = firstBlock;  // the first block past every note met so far
    const Note* last = nullptr;
    for (const Note& note : *notes) {
        const uint64_t offset = uint64_t(note.block) * blockSize;
        if (note.block < firstBlock)
            return disagree(rowAt(note) + " lies inside the memo file's header");
        // This is checked before reading, so the reader's precondition that 8 bytes remain always
        // holds.
        if (offset + 8 > *size)
            return disagree(rowAt(note) + " lies past the end of the memo file (" +
                            std::to_string(*size) + " bytes)");
        if (note.block < usedEnd)
            return disagree(rowAt(note) + " lies inside " + rowAt(*last));
        auto bytes = reader.at(offset);
        if (!bytes) return bytes.status();
        const uint32_t type = be32(*bytes);
        // The note's data ends after the 8 head bytes plus the big-endian length stored in bytes
        // 4..7.
        const uint64_t end = offset + 8 + be32(*bytes + 4);
        if (type > kLastNoteType)
            return disagree(rowAt(note) + " does not begin a note (its type is " +
                            std::to_string(type) + ")");
        if (end > *size)
            return disagree(rowAt(note) + " runs past the end of the memo file (" +
                            std::to_string(*size) + " bytes)");
        // With block size 64, a note at block 8 (offset 512) with length 100 ends at 620, which
        // rounds up to block 10. The next note must therefore start at block 10 or later. The
        // value is never less than block + 1.
        usedEnd = std::max<uint64_t>((end + blockSize - 1) / blockSize, note.block + 1);
        last = &note;
    }
    // This runs only when some row holds a note.
    if (last && nextFree < usedEnd)
        return disagree("the memo file's next free block " + std::to_string(nextFree) +
                        " lies inside " + rowAt(*last));
    return {};
}

}  // namespace tolvenix::db
