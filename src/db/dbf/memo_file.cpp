/*
 * MemoFile reads notes by block number from FPT and DBT memo files, and appends new notes to FPT
 * files only. open reads the first 32 bytes to fix the block size. For FPT it also marks the
 * header as lost when the next free block lies inside the header, after which reading any non-zero
 * block fails. read checks an FPT note's 8-byte head against the file's size, and hands DBT blocks
 * to readDbt. write takes two one-byte header locks unless the file is open exclusively, appends
 * the note at the file's end, then moves the next free block past it.
 */
#include "dbf/memo_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "dbf/short_lock.h"

namespace tolvenix::db {
namespace {

// xBase engines disagree on the memo allocation lock byte; taking both meets either kind.
constexpr uint64_t kHeaderLockA = 0;
constexpr uint64_t kHeaderLockB = 0x40000000;
constexpr uint64_t kHeaderSize = 512;

void putBe32(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24);
    p[1] = uint8_t(v >> 16);
    p[2] = uint8_t(v >> 8);
    p[3] = uint8_t(v);
}

// `complete` is false after a short read even when the status is success, so callers check both.
Status readExact(File& f, uint64_t offset, void* buf, size_t n, bool* complete) {
    size_t got = 0;
    Status s = f.read(offset, buf, n, &got);
    *complete = got == n;
    return s;
}

}  // namespace

// For block size 64, bytes 0..3 hold 8 (the first block past the header), bytes 6..7 hold 0x00 and
// 0x40, and every other byte is zero.
std::string MemoFile::emptyFpt(uint16_t blockSize) {
    std::string h(kHeaderSize, '\0');
    uint32_t first = uint32_t((kHeaderSize + blockSize - 1) / blockSize);
    putBe32(reinterpret_cast<uint8_t*>(h.data()), first);
    h[6] = char(blockSize >> 8);
    h[7] = char(blockSize & 0xFF);
    return h;
}

Result<std::unique_ptr<MemoFile>> MemoFile::open(std::unique_ptr<File> file, MemoKind kind,
                                                 std::string path, bool exclusive,
                                                 uint32_t blockSize) {
    std::unique_ptr<MemoFile> m(new MemoFile(std::move(file), kind, std::move(path), exclusive));
    uint8_t h[32];
    bool complete = false;
    // 32 bytes are read because a DBT header's version byte and block size lie at bytes 16..21.
    if (Status s = readExact(*m->m_file, 0, h, sizeof h, &complete); !s) return s;
    if (!complete) return m->corrupt(0, "the memo file has no header");
    if (kind == MemoKind::Fpt) {
        // Bytes 6..7 are used first, then the 32-bit value in bytes 4..7 when those are 0. A
        // non-zero `blockSize` from the caller overrides both. The result must be in 1..65536.
        uint32_t size = uint32_t(h[6]) << 8 | h[7];
        if (size == 0) size = be32(h + 4);
        if (blockSize != 0) size = blockSize;
        if (size == 0 || size > 0x10000) return m->corrupt(0, "the memo block size is invalid");
        m->m_blockSize = size;
        // A next free block inside the header: the bytes at the start are not a header (the
        // file lost its beginning), so no block number leads to its value.
        m->m_headerLost = PlaceOfNextFree(be32(h), size, 0) == NextFreePlace::InsideHeader;
    } else {
        // dBase IV keeps the block size at 20; dBase III always uses 512.
        uint16_t size = uint16_t(h[20] | h[21] << 8);
        // Bytes 20..21 are read little-endian: 0x00,0x02 gives 512 and 0x40,0x00 gives 64. A value
        // below 64, or one that is not a multiple of 64, falls back to 512.
        m->m_blockSize = (h[16] != 0x03 && size >= 64 && size % 64 == 0) ? size : 512;
    }
    return m;
}

NextFreePlace PlaceOfNextFree(uint32_t nextFree, uint32_t blockSize, uint64_t fileSize) {
    // With block size 64 and a 1000-byte file, values below 8 are InsideHeader, 8..16 are Within
    // (16 is where the next append goes), and 17 and above are PastTheEnd. open passes a size of 0
    // and only compares against InsideHeader.
    if (nextFree < (kHeaderSize + blockSize - 1) / blockSize) return NextFreePlace::InsideHeader;
    if (nextFree > (fileSize + blockSize - 1) / blockSize) return NextFreePlace::PastTheEnd;
    return NextFreePlace::Within;
}

Status MemoFile::corrupt(uint32_t block, const std::string& why) const {
    std::string where = block ? " (block " + std::to_string(block) + ")" : "";
    return {ErrorKind::Corrupt, "Memo file " + m_path + " is damaged" + where + ": " + why};
}

// The header is read from the file on every call, so write sees the value that is current while it
// holds its locks.
Status MemoFile::headerDamage(uint64_t size) {
    uint8_t head[4];
    bool complete = false;
    if (Status s = readExact(*m_file, 0, head, sizeof head, &complete); !s) return s;
    if (!complete) return corrupt(0, "the memo file has no header");
    const uint64_t next = be32(head);
    switch (PlaceOfNextFree(be32(head), m_blockSize, size)) {
    case NextFreePlace::InsideHeader:
        return corrupt(0, "its header is lost (the next free block " + std::to_string(next) +
                              " lies inside it)");
    case NextFreePlace::PastTheEnd:
        return corrupt(0, "the file is cut short (" + std::to_string(size) +
                              " bytes, the header's next free block " + std::to_string(next) +
                              " begins at " + std::to_string(next * m_blockSize) + ")");
    case NextFreePlace::Within:
        break;
    }
    return {};
}

Status MemoFile::checkHeader() {
    if (m_kind != MemoKind::Fpt) return {};
    auto size = m_file->size();
    if (!size) return size.status();
    return headerDamage(*size);
}

Result<std::string> MemoFile::read(uint32_t block, MemoType* type) {
    // Block 0 means no note, so the result is an empty string without any read.
    if (block == 0) return std::string();
    if (m_headerLost) return corrupt(block, "the memo file has lost its header");
    auto size = m_file->size();
    if (!size) return size.status();
    if (m_kind == MemoKind::Dbt) {
        if (type) *type = MemoType::Text;
        return readDbt(block, *size);
    }
    uint64_t first = (kHeaderSize + m_blockSize - 1) / m_blockSize;
    uint64_t offset = uint64_t(block) * m_blockSize;
    if (block < first || offset + 8 > *size) return corrupt(block, "the memo pointer is broken");
    uint8_t h[8];
    bool complete = false;
    if (Status s = readExact(*m_file, offset, h, 8, &complete); !s) return s;
    uint32_t length = be32(h + 4);
    // The length is compared as size - offset - 8, which cannot go below zero after the earlier
    // check.
    if (!complete || length > *size - offset - 8) return corrupt(block, "the memo chain is broken");
    if (type) *type = MemoType(be32(h));
    std::string data(length, '\0');
    if (Status s = readExact(*m_file, offset + 8, data.data(), length, &complete); !s) return s;
    if (!complete) return corrupt(block, "the memo chain is broken");
    return data;
}

Result<std::string> MemoFile::readDbt(uint32_t block, uint64_t fileSize) {
    uint64_t offset = uint64_t(block) * m_blockSize;
    if (offset >= fileSize) return corrupt(block, "the memo pointer is broken");
    uint8_t h[8];
    bool complete = false;
    if (Status s = readExact(*m_file, offset, h, 8, &complete); !s) return s;
    if (complete && h[0] == 0xFF && h[1] == 0xFF && h[2] == 0x08 && h[3] == 0x00) {
        uint32_t length = le32(h + 4);  // dBase IV: includes the 8 header bytes
        // A length of 8 gives an empty string. Lengths below 8, or ones that reach past the file's
        // end, are refused.
        if (length < 8 || length - 8 > fileSize - offset - 8)
            return corrupt(block, "the memo chain is broken");
        std::string data(length - 8, '\0');
        if (Status s = readExact(*m_file, offset + 8, data.data(), data.size(), &complete); !s)
            return s;
        return data;
    }
    // dBase III: the text runs to the first 0x1A.
    std::string data;
    std::vector<char> chunk(m_blockSize);
    // Reads one block's worth at a time until it finds a 0x1A, gets a short read or reaches the
    // file's end. With no 0x1A, the text runs to the end of the file.
    for (uint64_t at = offset; at < fileSize; at += chunk.size()) {
        size_t got = 0;
        if (Status s = m_file->read(at, chunk.data(), chunk.size(), &got); !s) return s;
        const void* end = std::memchr(chunk.data(), 0x1A, got);
        if (end) {
            data.append(chunk.data(), static_cast<const char*>(end) - chunk.data());
            return data;
        }
        data.append(chunk.data(), got);
        if (got < chunk.size()) break;
    }
    return data;
}

Result<uint32_t> MemoFile::write(std::string_view data, MemoType type) {
    if (m_kind != MemoKind::Fpt)
        return Status(ErrorKind::ReadOnly, "Memo file " + m_path + " is a dBase memo file");
    // Empty text stores nothing and returns block 0, the value that means no note.
    if (data.empty()) return uint32_t(0);
    if (data.size() > 0xFFFFFFFFu - 8) return Status(ErrorKind::Overflow, "Memo value too large");
    // With block size 64 and 100 bytes, 108 rounds up to 2 blocks, giving a 128-byte zero-padded
    // image.
    uint64_t blocksNeeded = (8 + data.size() + m_blockSize - 1) / m_blockSize;
    std::vector<uint8_t> out(blocksNeeded * m_blockSize, 0);
    putBe32(out.data(), uint32_t(type));
    putBe32(out.data() + 4, uint32_t(data.size()));
    std::memcpy(out.data() + 8, data.data(), data.size());

    if (!m_exclusive) {
        if (Status s = lockBriefly(*m_file, kHeaderLockA, 1); !s) return s;
        if (Status s = lockBriefly(*m_file, kHeaderLockB, 1); !s) {
            releaseLock(*m_file, kHeaderLockA, 1);
            return s;
        }
    }
    auto unlock = [&] {
        if (m_exclusive) return;
        releaseLock(*m_file, kHeaderLockB, 1);
        releaseLock(*m_file, kHeaderLockA, 1);
    };
    auto size = m_file->size();
    if (!size) {
        unlock();
        return size.status();
    }
    // Rows may point at blocks up to the header's next free block: one past the end means the
    // file lost its tail, and the blocks at its end are still some rows' values.
    if (Status damage = headerDamage(*size); !damage) {
        unlock();
        return damage;
    }
    // New blocks go at the end of the file: a header pointing before it (a writer that died
    // between its two writes) must not overwrite stored values.
    uint64_t first = (kHeaderSize + m_blockSize - 1) / m_blockSize;
    // With size 1000 and block size 64, endBlock is 16, so the note goes at offset 1024, past the
    // file's last byte.
    uint64_t endBlock = std::max<uint64_t>(first, (*size + m_blockSize - 1) / m_blockSize);

    // The next free block written after the note must fit in 32 bits.
    if (endBlock + blocksNeeded > 0xFFFFFFFFu) {
        unlock();
        return Status(ErrorKind::Overflow, "Memo file " + m_path + " is full");
    }
    uint32_t block = uint32_t(endBlock);
    // The data is written before the header, so if the data write fails the header keeps its old
    // next free block.
    Status s = m_file->write(uint64_t(block) * m_blockSize, out.data(), out.size());
    if (s) {
        uint8_t h[4];
        putBe32(h, uint32_t(block + blocksNeeded));
        // The next free block is set just past the note: 16 + 2 = 18 in the example above.
        s = m_file->write(0, h, 4);
    }
    unlock();
    if (!s) return s;
    return block;
}

}  // namespace tolvenix::db
