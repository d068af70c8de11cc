/*
 * Walks every tree of a compound index breadth first, level by level, through CdxTree loads, and
 * charges each page it meets to one owner in a page-indexed table, so a page reached twice is
 * reported as corruption, whether two trees share it or links loop. run claims the two
 * directory-header pages and checks the directory tree, then does the same for each tag's header
 * and tree, then walks the free list, and only then counts pages nobody claimed. Leaves are also
 * read again raw so their packed fields can be checked against their entries. With expected keys,
 * each tag's leaf walk is merged against the sorted expectation as it goes.
 */
#include "cdx_check.h"

#include <algorithm>
#include <cstring>

namespace tolvenix::db::cdx {
namespace {

std::string page(uint32_t offset) {
    return "page " + std::to_string(offset);
}

}  // namespace

Status CdxChecker::claim(uint32_t offset, const std::string& owner) {
    // Consecutive claims by the same owner share one name slot, so a tree of many pages adds one
    // string; an owner that comes back after another gets a second slot with the same text.
    if (m_owners.empty() || m_owners.back() != owner) m_owners.push_back(owner);
    const size_t at = offset / kPageSize;
    // Grows the table for pages beyond the size seen at the start instead of indexing past its
    // end.
    if (at >= m_ownerOf.size()) m_ownerOf.resize(at + 1, -1);
    if (m_ownerOf[at] >= 0)
        return m_pager.corrupt(page(offset) + " belongs to " + m_owners[size_t(m_ownerOf[at])] +
                               " and " + owner);
    m_ownerOf[at] = int(m_owners.size() - 1);
    return {};
}

Status CdxChecker::run(const std::vector<CdxTagInfo>& tags, const CdxExpectedKeys& expected) {
    // The walk meets the pages of a tree built in one go in file order.
    struct ReadAhead {
        CdxPager& pager;
        // Fetching 64 pages at a time suits the file-order walk; the destructor sets it back to 1
        // on every return path.
        explicit ReadAhead(CdxPager& p) : pager(p) { pager.setReadAhead(64); }
        ~ReadAhead() { pager.setReadAhead(1); }
    } readAhead(m_pager);
    // Every page starts unowned and the owner names restart, so a second run does not see the
    // first run's claims.
    m_ownerOf.assign(m_pager.fileSize() / kPageSize, -1);
    m_owners.clear();
    Status s;
    // The directory's header fills two pages at offset 0; each tag header below is claimed as the
    // same two-page span.
    if (!(s = claim(0, "the directory header")) || !(s = claim(kPageSize, "the directory header")))
        return s;
    // Directory keys are tag names padded with spaces (0x20) to kDirectoryKeyLength.
    if (!(s = checkTree("the tag directory", 0, {kDirectoryKeyLength, 0x20}, nullptr))) return s;
    for (const CdxTagInfo& tag : tags) {
        std::string owner = "tag " + tag.name;
        if (!(s = claim(tag.headerOffset, owner + " header")) ||
            !(s = claim(tag.headerOffset + kPageSize, owner + " header")))
            return s;
        const CdxKeySorter* wanted = expected ? expected(tag) : nullptr;
        // A sorter that is unsorted or of another key length would make the merge in checkTree
        // compare the wrong bytes or in the wrong order, so it is refused up front.
        if (wanted && (!wanted->sorted() || wanted->keyLength() != tag.keyLength))
            return {ErrorKind::Invalid,
                    "the keys expected of tag " + tag.name + " are not sorted keys of its length"};
        if (!(s = checkTree(owner, tag.headerOffset, {tag.keyLength, padByte(tag.keyType)},
                            wanted)))
            return s;
    }
    // The free list is walked after the trees, so a page that is both in a tree and on the free
    // list is named as belonging to both.
    if (!(s = checkFreeList())) return s;
    m_lost = 0;
    // Only reached when every check passed, so lost pages are counted from a complete ownership
    // table.
    for (uint64_t offset = 0; offset < m_pager.fileSize(); offset += kPageSize)
        if (m_ownerOf[offset / kPageSize] < 0) ++m_lost;
    return {};
}

Status CdxChecker::checkFreeList() {
    uint8_t bytes[kPageSize];
    Status s = m_pager.readAny(0, bytes);
    if (!s) return s;
    // The head sits in the directory header and each free page's first four bytes, low byte first,
    // link to the next; 0 or kNoPage ends the chain. A loop is caught by claim, because the
    // repeated page is already owned by the free list.
    uint32_t next = readLe32(bytes + kHeaderFreeListOffset);
    while (next != 0 && next != kNoPage) {
        if (!(s = claim(next, "the free list")) || !(s = m_pager.readPage(next, bytes))) return s;
        next = readLe32(bytes);
    }
    return {};
}

Status CdxChecker::checkTree(const std::string& name, uint32_t header, KeyShape shape,
                             const CdxKeySorter* expected) {
    CdxTree tree(m_pager, header, shape);
    auto root = tree.root();
    if (!root) return root.status();
    auto fault = [&](uint32_t offset, const std::string& what) {
        return m_pager.corrupt(name + ", " + page(offset) + ": " + what);
    };
    // Both sides stand in (key, recno) order: the first difference names the record that has
    // a key it should not, or the one whose key is missing.
    size_t rank = 0;
    const auto extra = [&](uint32_t recno) {
        return m_pager.corrupt(name + ": record " + std::to_string(recno) +
                               " has a key it should not");
    };
    const auto missing = [&](uint32_t recno) {
        return m_pager.corrupt(name + ": the key of record " + std::to_string(recno) +
                               " is missing");
    };
    // level holds this depth's page offsets from left to right, and next gathers every child of
    // this level's interior pages in the same order.
    std::vector<uint32_t> level{*root};
    Node parent;  // the previous level's entries, one per node of this level
    parent.leaf = false;
    parent.keyLength = shape.length;
    for (size_t depth = 0; !level.empty(); ++depth) {
        // Links that point back up would otherwise deepen the walk without end; kMaxDepth bounds
        // it.
        if (depth > kMaxDepth) return m_pager.corrupt(name + ": the pages form a cycle");
        Node next;
        next.leaf = false;
        next.keyLength = shape.length;
        std::vector<uint8_t> prevKey;
        uint32_t prevRecno = 0;
        bool leafLevel = false;
        for (size_t i = 0; i < level.size(); ++i) {
            uint32_t offset = level[i];
            Status s = claim(offset, name);
            if (!s) return s;
            Node n;
            if (!(s = tree.load(offset, &n))) return s;
            // The first page decides whether this level is leaves; every other page of the level
            // must agree.
            if (i == 0) leafLevel = n.leaf;
            if (n.leaf != leafLevel) return fault(offset, "leaves at different depths");
            if (n.root != (depth == 0)) return fault(offset, "wrong root flag");
            // Sibling links must name the neighbours in the level list, and the outermost pages
            // must point to kNoPage.
            if (n.left != (i ? level[i - 1] : kNoPage)) return fault(offset, "bad left link");
            if (n.right != (i + 1 < level.size() ? level[i + 1] : kNoPage))
                return fault(offset, "bad right link");
            // Only a root that is also a leaf may be empty, as in a tag with no keys.
            if (n.count() == 0 && (depth > 0 || !n.leaf)) return fault(offset, "empty page");
            // parent.recnos[i] and parent.key(i) are the entry of the previous level that points
            // at the i-th page of this level.
            if (depth > 0 && n.count() > 0 &&
                (parent.recnos[i] != n.lastRecno() ||
                 std::memcmp(parent.key(i), n.lastKey(), shape.length) != 0))
                return fault(offset, "the parent entry is not this page's last key");
            for (size_t e = 0; e < n.count(); ++e) {
                // The entry before: the one before on this page, else the last of the page before.
                const uint8_t* before = e                 ? n.key(e - 1)
                                        : prevKey.empty() ? nullptr
                                                          : prevKey.data();
                const uint32_t beforeRecno = e ? n.recnos[e - 1] : prevRecno;
                // Entries must rise strictly in (key, recno) order across the whole level, so two
                // equal entries also fail.
                if (before &&
                    compareEntries(before, beforeRecno, n.key(e), n.recnos[e], shape.length) >= 0)
                    return fault(offset, "keys out of order");
                // Merge step: with expected (A,1),(B,2) and leaf entries (A,1),(C,3), the first
                // pair matches and rank becomes 1; then (C,3) sorts after (B,2), so record 2 is
                // reported missing.
                if (n.leaf && expected) {
                    if (rank == expected->size()) return extra(n.recnos[e]);
                    const int order = compareEntries(n.key(e), n.recnos[e], expected->keyAt(rank),
                                                     expected->recnoAt(rank), shape.length);
                    if (order < 0) return extra(n.recnos[e]);
                    if (order > 0) return missing(expected->recnoAt(rank));
                    ++rank;
                }
            }
            // An empty page leaves prevKey as it was, so the next page is still compared with the
            // last non-empty one.
            if (n.count() > 0) {
                prevKey.assign(n.lastKey(), n.lastKey() + shape.length);
                prevRecno = n.lastRecno();
            }
            // Leaves are read again as raw bytes, because their packed fields are checked against
            // the room the decoded entries must take.
            if (n.leaf) {
                uint8_t bytes[kPageSize];
                std::string why;
                if (!(s = m_pager.readPage(offset, bytes))) return s;
                if (!checkLeafFields(bytes, shape, &why)) return fault(offset, why);
            } else {
                next.append(n);
            }
        }
        // Leaves have no children, so the walk ends once the leaf level has been checked.
        if (leafLevel) break;
        level = next.children;
        parent = std::move(next);
    }
    // Expected entries left over after the last leaf have no key in the tree.
    if (expected && rank < expected->size()) return missing(expected->recnoAt(rank));
    return {};
}

bool CdxChecker::checkLeafFields(const uint8_t* p, KeyShape shape, std::string* why) {
    // Leaf layout as read here: entry count at bytes 2-3 and free space at 12-13, both low byte
    // first; the record-number mask at 14, the duplicate and trailing masks at 18 and 19, their
    // bit widths at 20-22, the bytes per entry at 23, and packed entries from 24.
    size_t count = p[2] | (p[3] << 8);
    size_t freeSpace = p[12] | (p[13] << 8);
    uint32_t rnMask = readLe32(p + 14);
    unsigned rn = p[20], dc = p[21], tc = p[22], bytes = p[23];
    auto mask = [](unsigned bits) { return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1; };
    // For example rn 16, dc 4 and tc 4 need bytes 3 (24 bits), a record mask of 0xFFFF, and masks
    // of 0x0F for the other two.
    if (rn + dc + tc != 8 * bytes || rnMask != mask(rn) || p[18] != mask(dc) || p[19] != mask(tc)) {
        *why = "leaf masks disagree with the bit widths";
        return false;
    }
    size_t data = 0;
    size_t prevTrail = 0;
    for (size_t i = 0; i < count; ++i) {
        uint64_t v = 0;
        // Each entry is read low byte first: the record number takes the low rn bits, the
        // duplicate count the next dc bits, and the trailing count the tc bits above those.
        for (unsigned b = 0; b < bytes; ++b)
            v |= static_cast<uint64_t>(p[24 + i * bytes + b]) << (8 * b);
        size_t dup = (v >> rn) & mask(dc);
        size_t trail = (v >> (rn + dc)) & mask(tc);
        // A key shares dup leading bytes with the key before it; those shared bytes may not
        // overlap the trailing pad of either key.
        if (dup > shape.length - std::max(trail, prevTrail)) {
            *why = "duplicate count reaches into trailing pad bytes";
            return false;
        }
        // Only the bytes that are neither shared nor trailing are stored: a key length of 10 with
        // dup 3 and trail 2 stores 5 bytes.
        data += shape.length - dup - trail;
        prevTrail = trail;
    }
    // Entries grow from byte 24 and key bytes take the rest, so the gap between them must equal
    // the stated free space.
    if (freeSpace != kPageSize - 24 - count * bytes - data) {
        *why = "wrong free space";
        return false;
    }
    return true;
}

}  // namespace tolvenix::db::cdx
