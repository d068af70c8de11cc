/*
 * Turns the bytes of compound index pages into in-memory nodes and back: 512-byte interior and
 * compressed leaf pages, plus the 1024-byte headers of tags. A leaf stores each key as a packed
 * entry (record number, duplicate count, trailing count) at the front of the page and the key's
 * remaining bytes packed from the page's end toward the entries. planLeaf works out those counts
 * and widths once, so a leaf's size and its layout always agree. encodeNode and decodeNode handle
 * single pages. LeafBuilder fills a leaf one sorted key at a time for bottom-up builds. decodeNode
 * checks counts and widths before it uses them, so a damaged page gives a reason instead of a read
 * outside the page.
 */
#include "cdx_format.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace tolvenix::db::cdx {
namespace {

// Interior header: attributes (2), key count (2), left and right sibling (4 each); a leaf adds
// free space, three masks, three bit widths and the entry size, for 24 bytes.
constexpr size_t kNodeHeader = 12;
constexpr size_t kLeafHeader = 24;

uint16_t readLe16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
void writeLe16(uint8_t* p, uint16_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

unsigned bitWidth(uint32_t v) {
    return static_cast<unsigned>(std::bit_width(v));
}

// Checks for 32 bits first because shifting a 32-bit 1 by 32 is undefined.
uint32_t maskOf(unsigned bits) {
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1;
}

// Keys are compared 8 bytes at a time first: most keys of a tag share a long start or end.
uint64_t word(const uint8_t* p) {
    uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

// Every byte of `pads` is the pad, so comparing whole words needs no byte-order handling. Example:
// "AB" followed by 8 blanks, length 10: the word loop takes bytes 2..9 (n=8), then byte 1 is 'B',
// so the result is 8.
size_t trailCount(const uint8_t* key, uint16_t length, uint8_t pad) {
    const uint64_t pads = 0x0101010101010101ull * pad;
    size_t n = 0;
    while (n + 8 <= length && word(key + length - n - 8) == pads) n += 8;
    while (n < length && key[length - 1 - n] == pad) ++n;
    return n;
}

// Leading bytes shared with the previous key, never reaching into either key's trailing pad
// (other readers rebuild the pad themselves and would otherwise read a different key).
size_t dupCount(const uint8_t* prev, size_t prevTrail, const uint8_t* key, size_t trail,
                uint16_t length) {
    // Example: previous "ABC"+7 blanks and key "ABD"+7 blanks, length 10: limit is 3 and the scan
    // stops at byte 2, giving 2.
    size_t limit = length - std::max(prevTrail, trail);
    size_t n = 0;
    while (n + 8 <= limit && word(prev + n) == word(key + n)) n += 8;
    while (n < limit && prev[n] == key[n]) ++n;
    return n;
}

// Room for the entry a change most often adds, so it does not move the node's arrays.
void reserveOneMore(Node* node, size_t count, uint16_t keyLength) {
    node->keys.reserve((count + 1) * keyLength);
    node->recnos.reserve(count + 1);
    if (!node->leaf) node->children.reserve(count + 1);
}

// Returns the bytes the leaf needs: header, one entry per key at the width the largest record
// number needs, and each key's bytes minus its dup and trail. The first key's dup stays 0 because
// it has no key before it to share bytes with.
size_t planLeaf(const Node& node, KeyShape shape, std::vector<LeafItem>* items,
                LeafLayout* layout) {
    uint32_t maxRecno = 0;
    for (uint32_t r : node.recnos) maxRecno = std::max(maxRecno, r);
    *layout = leafLayout(shape.length, maxRecno);
    size_t data = 0;
    size_t prevTrail = 0;
    for (size_t i = 0; i < node.count(); ++i) {
        LeafItem item;
        item.trail = trailCount(node.key(i), shape.length, shape.pad);
        if (i > 0)
            item.dup = dupCount(node.key(i - 1), prevTrail, node.key(i), item.trail, shape.length);
        data += shape.length - item.dup - item.trail;
        prevTrail = item.trail;
        if (items) items->push_back(item);
    }
    return kLeafHeader + node.count() * layout->bytes + data;
}

// The header and entries of a leaf whose key bytes are in place at the page's end (the bytes
// between are zero).
void writeLeaf(uint8_t* page, bool root, uint32_t left, uint32_t right, const LeafLayout& l,
               size_t used, const uint32_t* recnos, const LeafItem* items, size_t count) {
    // Attribute bit 1 marks a leaf, bit 0 the root. The free-space field is what lies between the
    // entries and the key data.
    writeLe16(page, static_cast<uint16_t>((root ? 1 : 0) | 2));
    writeLe16(page + 2, static_cast<uint16_t>(count));
    writeLe32(page + 4, left);
    writeLe32(page + 8, right);
    writeLe16(page + 12, static_cast<uint16_t>(kPageSize - used));
    writeLe32(page + 14, maskOf(l.rn));
    page[18] = static_cast<uint8_t>(maskOf(l.dc));
    page[19] = static_cast<uint8_t>(maskOf(l.tc));
    page[20] = static_cast<uint8_t>(l.rn);
    page[21] = static_cast<uint8_t>(l.dc);
    page[22] = static_cast<uint8_t>(l.tc);
    page[23] = static_cast<uint8_t>(l.bytes);
    for (size_t i = 0; i < count; ++i) {
        // Packs the record number into the low rn bits, dup above it and trail above that, then
        // stores the result little-endian across l.bytes bytes.
        uint64_t v = recnos[i] | (static_cast<uint64_t>(items[i].dup) << l.rn) |
                     (static_cast<uint64_t>(items[i].trail) << (l.rn + l.dc));
        uint8_t* e = page + kLeafHeader + i * l.bytes;
        for (unsigned b = 0; b < l.bytes; ++b) e[b] = static_cast<uint8_t>(v >> (8 * b));
    }
}

}  // namespace

// Example: key length 10 and largest recno 1000 give dc=tc=4 and need=10, so bytes=(8+10+7)/8=3
// and rn=24-8=16. With key length 1 and need 32, bytes=5 and rn=38. rn is then clamped to 32 and
// the 6 spare bits go to tc, making it 7.
LeafLayout leafLayout(uint16_t keyLength, uint32_t maxRecno) {
    LeafLayout l;
    l.dc = l.tc = bitWidth(keyLength);
    unsigned need = std::max(bitWidth(maxRecno), 1u);
    l.bytes = (2 * l.dc + need + 7) / 8;
    l.rn = 8 * l.bytes - 2 * l.dc;
    if (l.rn > 32) {  // the record-number mask is 32 bits wide
        l.tc += l.rn - 32;
        l.rn = 32;
    }
    return l;
}

uint32_t readLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
void writeLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}
uint32_t readBe32(const uint8_t* p) {
    return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
           (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}
void writeBe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * (3 - i)));
}

// Vectors grow by whole keys, so `keys` stays count()*keyLength long. For a leaf, `child` is
// ignored.
void Node::insert(size_t i, const uint8_t* k, uint32_t recno, uint32_t child) {
    keys.insert(keys.begin() + static_cast<std::ptrdiff_t>(i * keyLength), k, k + keyLength);
    recnos.insert(recnos.begin() + static_cast<std::ptrdiff_t>(i), recno);
    if (!leaf) children.insert(children.begin() + static_cast<std::ptrdiff_t>(i), child);
}

void Node::erase(size_t i) {
    auto at = keys.begin() + static_cast<std::ptrdiff_t>(i * keyLength);
    keys.erase(at, at + keyLength);
    recnos.erase(recnos.begin() + static_cast<std::ptrdiff_t>(i));
    if (!leaf) children.erase(children.begin() + static_cast<std::ptrdiff_t>(i));
}

// Uses memmove because `k` may point into this node's own keys.
void Node::setEntry(size_t i, const uint8_t* k, uint32_t recno) {
    std::memmove(keys.data() + i * keyLength, k, keyLength);
    recnos[i] = recno;
}

// Children are appended unconditionally; for a leaf both vectors are empty, so nothing is added.
void Node::append(const Node& other) {
    keys.insert(keys.end(), other.keys.begin(), other.keys.end());
    recnos.insert(recnos.end(), other.recnos.begin(), other.recnos.end());
    children.insert(children.end(), other.children.begin(), other.children.end());
}

void Node::moveTail(size_t from, Node& other) {
    auto at = keys.begin() + static_cast<std::ptrdiff_t>(from * keyLength);
    other.keys.insert(other.keys.end(), at, keys.end());
    keys.erase(at, keys.end());
    auto r = recnos.begin() + static_cast<std::ptrdiff_t>(from);
    other.recnos.insert(other.recnos.end(), r, recnos.end());
    recnos.erase(r, recnos.end());
    if (!leaf) {
        auto c = children.begin() + static_cast<std::ptrdiff_t>(from);
        other.children.insert(other.children.end(), c, children.end());
        children.erase(c, children.end());
    }
}

// Each interior entry is the full key plus a 4-byte record number and a 4-byte child page.
// Example: key length 10 gives (512-12)/18 = 27 entries.
size_t interiorCapacity(uint16_t keyLength) {
    return (kPageSize - kNodeHeader) / (keyLength + 8u);
}

size_t leafBytes(const Node& node, KeyShape shape) {
    LeafLayout layout;
    return planLeaf(node, shape, nullptr, &layout);
}

// Returns false before the memset, so a node that does not fit leaves `page` as it was. For a
// leaf, *bytes is filled even when it does not fit.
bool encodeNode(const Node& node, KeyShape shape, uint8_t* page, size_t* bytes) {
    // A leaf's fit comes from the same plan that lays it out below.
    if (!node.leaf && !nodeFits(node, shape)) return false;
    // Kept from one page to the next: every post encodes a few pages, and a fresh vector each
    // time showed as a tenth of an update's time in the allocator.
    thread_local std::vector<LeafItem> items;
    items.clear();
    LeafLayout l;
    size_t used = 0;
    if (node.leaf) {
        used = planLeaf(node, shape, &items, &l);
        if (bytes) *bytes = used;
        if (used > kPageSize) return false;
    }
    std::memset(page, 0, kPageSize);
    if (node.leaf) {
        // Each key's unshared, unpadded bytes go just below the previous key's, so key 0 ends at
        // the page's last byte.
        size_t data = kPageSize;
        for (size_t i = 0; i < node.count(); ++i) {
            size_t len = shape.length - items[i].dup - items[i].trail;
            data -= len;
            std::memcpy(page + data, node.key(i) + items[i].dup, len);
        }
        writeLeaf(page, node.root, node.left, node.right, l, used, node.recnos.data(), items.data(),
                  node.count());
        return true;
    }
    // Interior entries hold the full key, then the record number and child page big-endian, unlike
    // the little-endian header words.
    writeLe16(page, static_cast<uint16_t>(node.root ? 1 : 0));
    writeLe16(page + 2, static_cast<uint16_t>(node.count()));
    writeLe32(page + 4, node.left);
    writeLe32(page + 8, node.right);
    uint8_t* p = page + kNodeHeader;
    for (size_t i = 0; i < node.count(); ++i) {
        std::memcpy(p, node.key(i), shape.length);
        writeBe32(p + shape.length, node.recnos[i]);
        writeBe32(p + shape.length + 4, node.children[i]);
        p += shape.length + 8;
    }
    return true;
}

// Node fields are set before validation, so on failure *node holds partial data and only `why` is
// meaningful.
bool decodeNode(const uint8_t* page, uint32_t offset, KeyShape shape, Node* node,
                std::string* why) {
    uint16_t attr = readLe16(page);
    size_t count = readLe16(page + 2);
    node->offset = offset;
    node->keyLength = shape.length;
    node->root = attr & 1;
    node->leaf = attr & 2;
    node->left = readLe32(page + 4);
    node->right = readLe32(page + 8);
    node->children.clear();
    if (attr > 7) {
        *why = "bad node attributes";
        return false;
    }
    if (!node->leaf) {
        if (count > interiorCapacity(shape.length)) {
            *why = "interior node holds more keys than fit";
            return false;
        }
        reserveOneMore(node, count, shape.length);
        node->keys.assign(count * shape.length, 0);
        node->recnos.assign(count, 0);
        node->children.assign(count, 0);
        const uint8_t* p = page + kNodeHeader;
        for (size_t i = 0; i < count; ++i) {
            std::memcpy(node->keys.data() + i * shape.length, p, shape.length);
            node->recnos[i] = readBe32(p + shape.length);
            node->children[i] = readBe32(p + shape.length + 4);
            p += shape.length + 8;
        }
        return true;
    }
    // The widths come from the page itself, not from leafLayout. They are bounded before use so
    // masks, shifts and the entry array stay inside a 64-bit value and the page.
    unsigned rn = page[20], dc = page[21], tc = page[22], bytes = page[23];
    if (bytes < 1 || bytes > 8 || rn > 32 || dc > 8 || tc > 8 || rn + dc + tc > 8 * bytes ||
        kLeafHeader + count * bytes > kPageSize) {
        *why = "bad leaf entry layout";
        return false;
    }
    reserveOneMore(node, count, shape.length);
    node->keys.assign(count * shape.length, 0);
    node->recnos.assign(count, 0);
    uint32_t rnMask = maskOf(rn), dcMask = maskOf(dc), tcMask = maskOf(tc);
    size_t data = kPageSize;
    size_t entriesEnd = kLeafHeader + count * bytes;
    for (size_t i = 0; i < count; ++i) {
        const uint8_t* e = page + kLeafHeader + i * bytes;
        uint64_t v = 0;
        for (unsigned b = 0; b < bytes; ++b) v |= static_cast<uint64_t>(e[b]) << (8 * b);
        uint32_t recno = static_cast<uint32_t>(v) & rnMask;
        size_t dup = (v >> rn) & dcMask;
        size_t trail = (v >> (rn + dc)) & tcMask;
        // The first key must have dup 0 because it has no previous key to copy bytes from.
        if (dup + trail > shape.length || (i == 0 && dup != 0)) {
            *why = "bad duplicate or trailing count";
            return false;
        }
        size_t len = shape.length - dup - trail;
        // Key data grows downward from the page's end and must not reach into the entry array;
        // this also keeps `data` from going below zero.
        if (data < entriesEnd + len) {
            *why = "leaf key data overlaps its entries";
            return false;
        }
        data -= len;
        uint8_t* k = node->keys.data() + i * shape.length;
        // Takes the shared start from the previous decoded key, which sits right before this one
        // in `keys`. The two ranges do not overlap because dup is at most the key length.
        copyKeyBytes(k, k - shape.length, dup);
        copyKeyBytes(k + dup, page + data, len);
        // The pad comes from the caller's shape, since the page does not record it. A wrong key
        // type rebuilds different trailing bytes.
        if (trail) std::memset(k + dup + len, shape.pad, trail);
        node->recnos[i] = recno;
    }
    return true;
}

// Starts with the layout for record number 0, the narrowest; tryAdd widens it as larger record
// numbers arrive.
LeafBuilder::LeafBuilder(KeyShape shape)
    : m_shape(shape), m_layout(leafLayout(shape.length, 0)), m_last(shape.length) {}

bool LeafBuilder::tryAdd(const uint8_t* key, uint32_t recno) {
    const size_t trail = trailCount(key, m_shape.length, m_shape.pad);
    // After finish, count() is 0, so the first key of a new leaf gets no dup even though m_last
    // still holds the previous leaf's last key.
    const size_t dup =
        count() ? dupCount(m_last.data(), m_lastTrail, key, trail, m_shape.length) : 0;
    const size_t len = m_shape.length - dup - trail;
    const size_t data = m_data + len;
    LeafLayout layout = m_layout;
    // A wider record number widens every entry of the leaf, since finish packs all entries with
    // the one final layout. The fit test therefore counts all count()+1 entries at the new width.
    if (recno > m_maxRecno) layout = leafLayout(m_shape.length, recno);
    // Returns before changing any state, so a rejected key can start the next leaf.
    if (kLeafHeader + (count() + 1) * layout.bytes + data > kPageSize) return false;
    std::memcpy(m_page + kPageSize - data, key + dup, len);
    m_data = data;
    m_maxRecno = std::max(m_maxRecno, recno);
    m_layout = layout;
    m_recnos.push_back(recno);
    m_items.push_back({dup, trail});
    std::memcpy(m_last.data(), key, m_shape.length);
    m_lastRecno = recno;
    m_lastTrail = trail;
    return true;
}

void LeafBuilder::finish(bool root, uint32_t left, uint32_t right, uint8_t* page) {
    const size_t used = kLeafHeader + count() * m_layout.bytes + m_data;
    // Zeroes only the header and entry part; the key data is then copied over the rest, and
    // writeLeaf fills in the header and entries.
    std::memset(page, 0, kPageSize - m_data);
    std::memcpy(page + kPageSize - m_data, m_page + kPageSize - m_data, m_data);
    writeLeaf(page, root, left, right, m_layout, used, m_recnos.data(), m_items.data(), count());
    m_recnos.clear();
    m_items.clear();
    m_data = 0;
    m_maxRecno = 0;
    // m_last and m_lastRecno are kept so lastKey() still names this leaf's last key, for example
    // for the level above.
    m_layout = leafLayout(m_shape.length, 0);
}

void encodeTagHeader(const TagHeader& h, uint8_t* bytes) {
    std::memset(bytes, 0, kHeaderSize);
    writeLe32(bytes, h.root);
    writeLe32(bytes + 4, h.freeList);
    writeBe32(bytes + 8, h.counter);
    writeLe16(bytes + 12, h.keyLength);
    bytes[14] = h.options;
    bytes[15] = h.signature;
    writeLe16(bytes + 502, h.descending ? 1 : 0);
    // Lengths include a terminating zero, which the earlier memset supplies. Example: key
    // expression "NAME" gives length 5, with the FOR expression starting 5 bytes after offset 512.
    uint16_t keyLen = static_cast<uint16_t>(h.keyExpression.size() + 1);
    uint16_t forLen = static_cast<uint16_t>(h.forExpression.size() + 1);
    writeLe16(bytes + 504, keyLen);  // the FOR expression follows the key expression
    writeLe16(bytes + 506, forLen);
    writeLe16(bytes + 508, 0);
    writeLe16(bytes + 510, keyLen);
    std::memcpy(bytes + 512, h.keyExpression.data(), h.keyExpression.size());
    std::memcpy(bytes + 512 + keyLen, h.forExpression.data(), h.forExpression.size());
}

bool decodeTagHeader(const uint8_t* bytes, TagHeader* h, std::string* why) {
    h->root = readLe32(bytes);
    h->freeList = readLe32(bytes + 4);
    h->counter = readBe32(bytes + 8);
    h->keyLength = readLe16(bytes + 12);
    h->options = bytes[14];
    h->signature = bytes[15];
    h->descending = readLe16(bytes + 502) != 0;
    if (h->keyLength < 1 || h->keyLength > kMaxKeyLength) {
        *why = "bad key length " + std::to_string(h->keyLength);
        return false;
    }
    if (!(h->options & kOptionCompact)) {
        *why = "not a compact index";
        return false;
    }
    // Offsets are relative to byte 512, so a bound of kPageSize keeps the text inside the
    // 1024-byte header. strnlen stops at the first zero within the stated length.
    auto text = [&](size_t at, size_t len, std::string* out) {
        if (at + len > kPageSize) return false;
        const char* p = reinterpret_cast<const char*>(bytes + 512 + at);
        *out = std::string(p, strnlen(p, len));
        return true;
    };
    if (!text(readLe16(bytes + 508), readLe16(bytes + 510), &h->keyExpression) ||
        !text(readLe16(bytes + 504), readLe16(bytes + 506), &h->forExpression)) {
        *why = "expression outside the header";
        return false;
    }
    return true;
}

}  // namespace tolvenix::db::cdx
