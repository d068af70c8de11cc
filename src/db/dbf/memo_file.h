#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "dbf/dbf_header.h"
#include "tolvenix/db/file_system.h"

namespace tolvenix::db {

// FPT block types.
enum class MemoType : uint32_t { Picture = 0, Text = 1, Object = 2 };

// The memo file of a table: FPT (FoxPro, read and write) or DBT (dBase, read only).
// Where an FPT header's next free block (in blocks of `blockSize`, not 0) lies against a file
// of `fileSize` bytes: inside the 512-byte header means the file lost its beginning, past the
// last (partly) used block means it lost its end.
enum class NextFreePlace { Within, InsideHeader, PastTheEnd };
NextFreePlace PlaceOfNextFree(uint32_t nextFree, uint32_t blockSize, uint64_t fileSize);

class MemoFile {
public:
    // `blockSize` (not 0) is used in place of an FPT header's own (one whose own is lost).
    static Result<std::unique_ptr<MemoFile>> open(std::unique_ptr<File> file, MemoKind kind,
                                                  std::string path, bool exclusive,
                                                  uint32_t blockSize = 0);
    // A new, empty FPT file's contents (header only).
    static std::string emptyFpt(uint16_t blockSize);

    File& file() { return *m_file; }
    MemoKind kind() const { return m_kind; }
    uint32_t blockSize() const { return m_blockSize; }

    // The value stored at `block`; Corrupt when the pointer or the block chain is broken, and
    // for every block when the file has lost its header (its values cannot be found).
    Result<std::string> read(uint32_t block, MemoType* type = nullptr);
    // Cheap proof of the header against the file's length (an FPT's next free block lies
    // neither inside the header nor past the end); Corrupt saying what is wrong.
    Status checkHeader();
    // Stores a value and gives its block (0 for an empty value): always in new blocks at the end
    // of the file (under the memo allocation lock, then the header's next free block), never
    // over the old value, so a post that fails or is killed before its row is written leaves
    // the row's memo as it was. Pack reclaims the old blocks. A file whose header is damaged
    // (checkHeader) takes nothing: its end may lie below blocks that rows point at.
    Result<uint32_t> write(std::string_view data, MemoType type);

private:
    MemoFile(std::unique_ptr<File> file, MemoKind kind, std::string path, bool exclusive)
        : m_file(std::move(file)), m_kind(kind), m_path(std::move(path)), m_exclusive(exclusive) {}
    Result<std::string> readDbt(uint32_t block, uint64_t fileSize);
    Status corrupt(uint32_t block, const std::string& why) const;
    // The header's damage against a file of `size` bytes.
    Status headerDamage(uint64_t size);

    std::unique_ptr<File> m_file;
    MemoKind m_kind;
    std::string m_path;
    bool m_exclusive;
    uint32_t m_blockSize = 512;
    bool m_headerLost = false;  // the next free block points into the header
};

}  // namespace tolvenix::db
