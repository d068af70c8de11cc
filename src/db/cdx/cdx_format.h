#pragma once

// Byte layout of FoxPro compound index (.cdx) files: tag headers, interior nodes and
// compressed leaf nodes, decoded into plain in-memory nodes and encoded back.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace tolvenix::db::cdx {

constexpr uint32_t kPageSize = 512;
constexpr uint32_t kHeaderSize = 1024;
constexpr uint32_t kNoPage = 0xFFFFFFFF;
constexpr uint16_t kMaxKeyLength = 240;
constexpr uint16_t kDirectoryKeyLength = 10;
// Byte locked shared for reads and exclusive for writes, as FoxPro-style engines do.
constexpr uint64_t kLockOffset = 0x7FFFFFFE;
// Deeper than any real tree (512-byte pages give at least two entries per node): a deeper
// walk means the pages point in a circle.
constexpr size_t kMaxDepth = 40;

constexpr uint8_t kOptionUnique = 0x01;
constexpr uint8_t kOptionHasFor = 0x08;
constexpr uint8_t kOptionCompact = 0x20;
constexpr uint8_t kOptionCompound = 0x40;
constexpr uint8_t kOptionDirectory = 0x80;

// How a tag's key bytes were made; decides the pad byte of trailing-count compression.
// The file does not record it: it follows from the key expression.
enum class KeyType {
    Character,  // code-page bytes padded with blanks
    Numeric,    // 8-byte order-preserving double
    Date,       // Julian day number as the 8-byte order-preserving double
    Logical,    // 'T' or 'F'
    Integer,    // 4-byte big-endian value + 0x80000000 (integer fields of other programs' files)
};

// `n` key bytes (at most a key's length) between places that do not overlap, in words rather
// than by a call per key: the sort and the leaf decoding move millions of short keys.
inline void copyKeyBytes(uint8_t* to, const uint8_t* from, size_t n) {
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8) std::memcpy(to + i, from + i, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else {
        for (size_t i = 0; i < n; ++i) to[i] = from[i];
    }
}

inline uint8_t padByte(KeyType type) {
    return type == KeyType::Character ? 0x20 : 0x00;
}

struct KeyShape {
    uint16_t length = 0;
    uint8_t pad = 0x20;
};

// One node of a tag's B-tree, keys stored at their full length.
struct Node {
    uint32_t offset = 0;
    bool root = false;
    bool leaf = true;
    uint32_t left = kNoPage;
    uint32_t right = kNoPage;
    uint16_t keyLength = 0;
    std::vector<uint8_t> keys;       // count() * keyLength bytes
    std::vector<uint32_t> recnos;    // record number of each key
    std::vector<uint32_t> children;  // interior nodes: child page of each entry

    size_t count() const { return recnos.size(); }
    const uint8_t* key(size_t i) const { return keys.data() + i * keyLength; }
    const uint8_t* lastKey() const { return key(count() - 1); }
    uint32_t lastRecno() const { return recnos.back(); }

    void insert(size_t i, const uint8_t* key, uint32_t recno, uint32_t child = 0);
    void erase(size_t i);
    void setEntry(size_t i, const uint8_t* key, uint32_t recno);
    void append(const Node& other);
    // Moves entries [from, count()) to the end of `other`.
    void moveTail(size_t from, Node& other);
};

// Orders (key, recno) pairs: bytes first (as unsigned numbers), then record number.
inline int compareEntries(const uint8_t* a, uint32_t recnoA, const uint8_t* b, uint32_t recnoB,
                          uint16_t keyLength) {
    // 8 bytes at a time, the first differing word read as a big-endian number: builds and
    // checks compare every entry with its neighbour, and a call per entry showed.
    size_t i = 0;
    for (; i + 8 <= keyLength; i += 8) {
        uint64_t x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) {
            if constexpr (std::endian::native == std::endian::little) {
                x = __builtin_bswap64(x);
                y = __builtin_bswap64(y);
            }
            return x < y ? -1 : 1;
        }
    }
    for (; i < keyLength; ++i)
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    if (recnoA != recnoB) return recnoA < recnoB ? -1 : 1;
    return 0;
}

// Whether an interior node with `count` entries fits in a page.
size_t interiorCapacity(uint16_t keyLength);

// Bytes a leaf with these entries needs (header included); more than kPageSize means it
// does not fit.
size_t leafBytes(const Node& node, KeyShape shape);
inline bool nodeFits(const Node& node, KeyShape shape) {
    return node.leaf ? leafBytes(node, shape) <= kPageSize
                     : node.count() <= interiorCapacity(shape.length);
}

// Writes the node into a 512-byte page; false (page untouched) when it does not fit. *bytes
// (when given) receives what a leaf needs, as leafBytes.
bool encodeNode(const Node& node, KeyShape shape, uint8_t* page, size_t* bytes = nullptr);
// Reads a page; false with a reason when the bytes cannot be a valid node.
bool decodeNode(const uint8_t* page, uint32_t offset, KeyShape shape, Node* node, std::string* why);

// Bit widths of a leaf's entries: duplicate and trailing counts get as many bits as the key
// length needs, the record number the rest of the smallest whole number of bytes.
struct LeafLayout {
    unsigned bytes = 0;
    unsigned rn = 0;
    unsigned dc = 0;
    unsigned tc = 0;
};
LeafLayout leafLayout(uint16_t keyLength, uint32_t maxRecno);

// How one leaf key is compressed: bytes shared with the key before it, pad bytes at its end.
struct LeafItem {
    size_t dup = 0;
    size_t trail = 0;
};

// A leaf filled in key order (bottom-up builds): each key's compressed bytes go into the page
// as the key is added, so a full leaf is written without being laid out again.
class LeafBuilder {
public:
    explicit LeafBuilder(KeyShape shape);
    // Whether one more key still fits; adds it when it does.
    bool tryAdd(const uint8_t* key, uint32_t recno);
    size_t count() const { return m_recnos.size(); }
    // The last key added (also after finish, until the next add).
    const uint8_t* lastKey() const { return m_last.data(); }
    uint32_t lastRecno() const { return m_lastRecno; }
    // Writes the leaf with these flags and links into `page` and starts an empty one.
    void finish(bool root, uint32_t left, uint32_t right, uint8_t* page);

private:
    KeyShape m_shape;
    std::vector<uint32_t> m_recnos;
    std::vector<LeafItem> m_items;
    size_t m_data = 0;  // key bytes, which fill the page from its end
    uint32_t m_maxRecno = 0;
    LeafLayout m_layout;
    std::vector<uint8_t> m_last;
    uint32_t m_lastRecno = 0;
    size_t m_lastTrail = 0;
    uint8_t m_page[kPageSize];
};

// The 1024-byte header of the tag directory and of every tag.
struct TagHeader {
    uint32_t root = 0;
    uint32_t freeList = 0;
    uint32_t counter = 0;  // big-endian on disk
    uint16_t keyLength = 0;
    uint8_t options = kOptionCompact | kOptionCompound;
    uint8_t signature = 0x01;
    bool descending = false;
    std::string keyExpression;
    std::string forExpression;
};

void encodeTagHeader(const TagHeader& header, uint8_t* bytes);  // 1024 bytes
bool decodeTagHeader(const uint8_t* bytes, TagHeader* header, std::string* why);

// Offsets of fields inside the header that are updated on their own.
constexpr uint32_t kHeaderRootOffset = 0;
constexpr uint32_t kHeaderFreeListOffset = 4;
constexpr uint32_t kHeaderCounterOffset = 8;
// In the reserved part of the file header: set while a post is changing the index, so a reader
// that finds it under its read lock knows the writer died half way (see CdxFile::acquire).
constexpr uint32_t kHeaderPostMarkOffset = 480;
constexpr uint32_t kPostMark = 0x4C4E4A54;  // "TJNL"

uint32_t readLe32(const uint8_t* p);
void writeLe32(uint8_t* p, uint32_t v);
uint32_t readBe32(const uint8_t* p);
void writeBe32(uint8_t* p, uint32_t v);

}  // namespace tolvenix::db::cdx
