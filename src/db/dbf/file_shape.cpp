/*
 * Checks that a DBF, FPT, DBT or CDX file has a sound header and a length that fits it before the
 * file is used, and reads a DBF header into a TableShape. Both entry points start with readHead,
 * which reads up to 64 KiB from offset 0 and takes the file's size. The checks compare offsets
 * found in those bytes against that size and return a Corrupt status that names the file.
 */
#include "tolvenix/db/file_shape.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <vector>

#include "byte_order.h"
#include "cdx/cdx_format.h"
#include "dbf/dbf_header.h"
#include "dbf/memo_file.h"

namespace tolvenix::db {
namespace {

constexpr uint64_t kMemoHeader = 512;
constexpr uint64_t kIndexHeader = 1024;
constexpr uint64_t kIndexPage = 512;

// The first 64 KiB of a file (fewer bytes when it is shorter), and the file's size.
struct FileHead {
    std::vector<uint8_t> bytes;
    size_t got = 0;
    uint64_t size = 0;
};

// For a short file, `got` may be below 65536, while `size` is always the whole file's length.
Result<FileHead> readHead(FileSystem& fs, const std::string& path) {
    auto file = fs.open(path, OpenMode::ReadOnly);
    if (!file) return file.status();
    auto size = (*file)->size();
    if (!size) return size.status();
    FileHead head{std::vector<uint8_t>(65536), 0, *size};
    if (Status s = (*file)->read(0, head.bytes.data(), head.bytes.size(), &head.got); !s) return s;
    return head;
}

Status corrupt(const std::string& path, const std::string& why) {
    return {ErrorKind::Corrupt, "File " + path + " cannot be used: " + why};
}

Status checkFpt(const std::string& path, const std::vector<uint8_t>& head, uint64_t size) {
    if (size < kMemoHeader) return corrupt(path, "the memo file is shorter than its header");
    // The block size is a big-endian 16-bit value in bytes 6 and 7.
    const uint32_t blockSize = uint32_t(head[6]) << 8 | head[7];
    if (blockSize == 0) return corrupt(path, "the memo file's block size is 0");
    // The big-endian next free block in bytes 0..3 must be at or past the first block after the
    // header, and no further than the block just past the file's end.
    if (PlaceOfNextFree(be32(head.data()), blockSize, size) != NextFreePlace::Within)
        return corrupt(path, "the memo file's next free block lies outside it");
    return {};
}

Status checkCdx(const std::string& path, const std::vector<uint8_t>& head, uint64_t size) {
    // The file must hold at least the header and one page, in whole pages: 1536 and 2048 bytes
    // pass, while 2000 fails.
    if (size < kIndexHeader + kIndexPage || size % kIndexPage != 0)
        return corrupt(path, "the index file's length is not whole header and pages");
    cdx::TagHeader header;
    std::string why;
    if (!cdx::decodeTagHeader(head.data(), &header, &why))
        return corrupt(path, "the index file's header is damaged (" + why + ")");
    // The root tag list is a byte offset. Its page must start past the header, sit on a page
    // boundary and end within the file.
    if (header.root < kIndexHeader || header.root % kIndexPage != 0 ||
        header.root + kIndexPage > size)
        return corrupt(path, "the index file's tag list lies outside it");
    return {};
}

}  // namespace

Status checkFileShape(FileSystem& fs, const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    // Files with other extensions pass without any check.
    if (ext != ".dbf" && ext != ".fpt" && ext != ".dbt" && ext != ".cdx") return {};
    auto read = readHead(fs, path);
    if (!read) return read.status();
    auto& [head, got, size] = *read;
    // Padding to at least 1024 bytes lets the header decoders read a short file without running
    // off the vector. A 300-byte file gains 724 zero bytes, and `got` still tells parseHeader how
    // many bytes are real.
    head.resize(std::max<size_t>(got, kIndexHeader));  // what is missing reads as 0
    if (ext == ".dbf") {
        auto header = dbf::parseHeader(head.data(), got, size, path);
        return header ? Status() : header.status();
    }
    if (ext == ".fpt") return checkFpt(path, head, size);
    // For a DBT file, only its length is checked.
    if (ext == ".dbt" && size < kMemoHeader)
        return corrupt(path, "the memo file is shorter than its header");
    if (ext == ".cdx") return checkCdx(path, head, size);
    return {};
}

Result<TableShape> readTableShape(FileSystem& fs, const std::string& dbfPath) {
    auto read = readHead(fs, dbfPath);
    if (!read) return read.status();
    const auto& [head, got, size] = *read;
    auto header = dbf::parseHeader(head.data(), got, size, dbfPath);
    if (!header) return header.status();
    TableShape shape;
    shape.fields = header->layout.fields;
    if (header->memoKind == MemoKind::Fpt) shape.memoExtension = "fpt";
    if (header->memoKind == MemoKind::Dbt) shape.memoExtension = "dbt";
    shape.tableFlags = header->tableFlags;
    return shape;
}

}  // namespace tolvenix::db
