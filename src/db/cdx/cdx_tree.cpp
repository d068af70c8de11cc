/*
 * Keeps the B-tree of one tag on its pages. Readers use seek and edge. Changes start with descend,
 * which records a path of Steps (a node and the index taken in it) from the root to a leaf. insert
 * and remove change that leaf, then commit or settle work back up the same path: split and
 * tryMerge change the parent held in the path and carry on from it. Every interior entry is kept
 * equal to its child's last (key, recno), and each level's left and right links are kept up. The
 * root offset is read from the header page on every call, so a root moved by setRoot is seen at
 * once.
 */
#include "cdx_tree.h"

#include <cstring>
#include <unordered_set>

namespace tolvenix::db::cdx {
namespace {

// Room for the path of most trees at once (a few million keys need four or five levels).
constexpr size_t kTypicalDepth = 6;

// True when the parent's entry already names the child's last entry; the walk up can then stop,
// because nothing above changes.
bool sameEntry(const Node& parent, size_t i, const Node& child) {
    return parent.recnos[i] == child.lastRecno() &&
           std::memcmp(parent.key(i), child.lastKey(), parent.keyLength) == 0;
}

// `bytes`: what the node needs when it is a leaf (from its encoding).
bool underfull(const Node& node, size_t bytes, KeyShape shape) {
    // Leaves are judged by their encoded size (a third of a page), because their entries vary in
    // bytes. Interior nodes are judged by count, against a third of their capacity.
    return node.leaf ? bytes < kPageSize / 3 : node.count() < interiorCapacity(shape.length) / 3;
}

}  // namespace

// Only `target.length` bytes are compared. For key length 10 and target "ABC", the entry
// "ABCxxxxxxx" matches whatever its record number.
int compareToTarget(const uint8_t* key, uint32_t recno, const SeekTarget& target,
                    uint16_t keyLength) {
    int c = std::memcmp(key, target.key, target.length);
    if (c != 0) return c < 0 ? -1 : 1;
    // The record number breaks a tie only for a full-length target that carries one.
    if (target.length < keyLength || !target.hasRecno || recno == target.recno) return 0;
    return recno < target.recno ? -1 : 1;
}

Result<uint32_t> CdxTree::root() {
    uint8_t page[kPageSize];
    Status s = m_pager->readAny(m_header, page);
    if (!s) return s;
    return readLe32(page + kHeaderRootOffset);
}

// Read, patch, write: the rest of the header page is kept as it was.
Status CdxTree::setRoot(uint32_t offset) {
    uint8_t page[kPageSize];
    Status s = m_pager->readAny(m_header, page);
    if (!s) return s;
    writeLe32(page + kHeaderRootOffset, offset);
    return m_pager->writePage(m_header, page);
}

Status CdxTree::load(uint32_t offset, Node* node) {
    uint8_t page[kPageSize];
    Status s = m_pager->readPage(offset, page);
    if (!s) return s;
    std::string why;
    // A page that does not decode is reported as damage, with its offset.
    if (!decodeNode(page, offset, m_shape, node, &why))
        return m_pager->corrupt("page " + std::to_string(offset) + ": " + why);
    return {};
}

// A node must be what its place in the tree says: the root (and only the root) carries the root
// flag and has no siblings, and an interior node leads somewhere. A page that is not is damage;
// taken for what it claims, it would send a split or a merge past the ends of the path.
Status CdxTree::loadAt(uint32_t offset, size_t depth, Node* node) {
    // A descent longer than any real tree means child links loop back; without this check it would
    // never end.
    if (depth > kMaxDepth) return m_pager->corrupt("node pages form a cycle");
    Status s = load(offset, node);
    if (!s) return s;
    const char* fault = nullptr;
    if (node->root != (depth == 0))
        fault = depth == 0 ? " is the root without its root flag"
                           : " carries a root flag below the root";
    else if (depth == 0 && (node->left != kNoPage || node->right != kNoPage))
        fault = " is the root but has siblings";
    else if (!node->leaf && node->count() == 0)
        fault = " is an empty interior page";
    if (fault) return m_pager->corrupt("page " + std::to_string(offset) + fault);
    return {};
}

Status CdxTree::loadRoot(Node* node) {
    auto top = root();
    if (!top) return top.status();
    return loadAt(*top, 0, node);
}

Status CdxTree::store(const Node& node) {
    uint8_t page[kPageSize];
    if (!encodeNode(node, m_shape, page)) return overfull(node);
    return m_pager->writePage(node.offset, page);
}

Status CdxTree::overfull(const Node& node) {
    return m_pager->corrupt("page " + std::to_string(node.offset) + " cannot hold its keys");
}

// At each level the index is that of the first entry not before (key, recno). insert and remove
// compare the leaf entry found there against their own key.
Status CdxTree::descend(const uint8_t* key, uint32_t recno, std::vector<Step>* path) {
    auto top = root();
    if (!top) return top.status();
    uint32_t offset = *top;
    for (size_t depth = 0;; ++depth) {
        Step step;
        Status s = loadAt(offset, depth, &step.node);
        if (!s) return s;
        const Node& n = step.node;
        size_t i = 0;
        while (i < n.count() && compareEntries(n.key(i), n.recnos[i], key, recno, n.keyLength) < 0)
            ++i;
        if (!n.leaf) {
            // A key past every separator goes into the last child. Once inserted it is that
            // child's last entry, and commit raises the separator to it.
            if (i == n.count()) i = n.count() - 1;  // the key becomes this subtree's last
            offset = n.children[i];
        }
        step.index = i;
        bool leaf = n.leaf;
        path->push_back(std::move(step));
        if (leaf) return {};
    }
}

Status CdxTree::insert(const uint8_t* key, uint32_t recno) {
    std::vector<Step> path;
    path.reserve(kTypicalDepth);
    Status s = descend(key, recno, &path);
    if (!s) return s;
    Step& leaf = path.back();
    // The entry at the descent index equals (key, recno) only when it is already there.
    if (leaf.index < leaf.node.count() &&
        compareEntries(leaf.node.key(leaf.index), leaf.node.recnos[leaf.index], key, recno,
                       m_shape.length) == 0)
        return {ErrorKind::Invalid,
                "Key of record " + std::to_string(recno) + " is already in " + m_pager->path()};
    leaf.node.insert(leaf.index, key, recno);
    // The leaf is written first, then each parent whose separator changed.
    return commit(path, path.size() - 1);
}

// Writes path[level] after a change, splitting it when it no longer fits, and carries a
// changed last key up into the parent's separator.
Status CdxTree::commit(std::vector<Step>& path, size_t level) {
    Node& n = path[level].node;
    // One layout tells whether the node fits and gives the page to write.
    uint8_t page[kPageSize];
    // A node that does not encode no longer fits its page, so it is split instead of written.
    if (!encodeNode(n, m_shape, page)) return split(path, level);
    Status s = m_pager->writePage(n.offset, page);
    if (!s || level == 0) return s;
    Step& parent = path[level - 1];
    if (sameEntry(parent.node, parent.index, n)) return {};
    parent.node.setEntry(parent.index, n.lastKey(), n.lastRecno());
    // The parent is committed in turn; it may split as well.
    return commit(path, level - 1);
}

Status CdxTree::split(std::vector<Step>& path, size_t level) {
    Node& n = path[level].node;
    Node right;
    right.leaf = n.leaf;
    right.keyLength = n.keyLength;
    size_t mid = n.count() / 2;
    // Appending at the end of the last leaf (rising keys) keeps the left page full.
    if (n.leaf && n.right == kNoPage && path[level].index == n.count() - 1) mid = n.count() - 1;
    n.moveTail(mid, right);
    // Halving by count can still overflow, because leaf entries encode to different sizes. Entries
    // move from the end of `n` to the front of `right` until `n` fits, then from the front of
    // `right` back to `n` until `right` fits.
    while (!nodeFits(n, m_shape)) {
        Node tail;
        tail.leaf = n.leaf;
        tail.keyLength = n.keyLength;
        n.moveTail(n.count() - 1, tail);
        tail.append(right);
        right = std::move(tail);
    }
    while (!nodeFits(right, m_shape)) {
        // Interior nodes carry their child along; for a leaf the 0 is only a placeholder.
        n.insert(n.count(), right.key(0), right.recnos[0], right.leaf ? 0 : right.children[0]);
        right.erase(0);
    }
    auto offset = m_pager->allocatePage();
    if (!offset) return offset.status();
    right.offset = *offset;
    right.left = n.offset;
    right.right = n.right;
    // relinkLeft reads `n.right`, so it must run before `n.right` is pointed at the new page. The
    // old right neighbour then links back to the new page.
    Status s = relinkLeft(n, right.offset);
    if (!s) return s;
    n.right = right.offset;
    // The top of the path is the root (the descent proved its flag), and only it has no parent.
    n.root = false;
    if (!(s = store(n)) || !(s = store(right))) return s;
    // Splitting the root gives a new root with two entries. The header is pointed at it only after
    // every page below has been stored.
    if (level == 0) {
        auto top = m_pager->allocatePage();
        if (!top) return top.status();
        Node root;
        root.offset = *top;
        root.root = true;
        root.leaf = false;
        root.keyLength = n.keyLength;
        root.insert(0, n.lastKey(), n.lastRecno(), n.offset);
        root.insert(1, right.lastKey(), right.lastRecno(), right.offset);
        if (!(s = store(root))) return s;
        return setRoot(root.offset);
    }
    Step& parent = path[level - 1];
    // The separator for `n` shrinks to its new last entry, and `right`'s entry follows it.
    parent.node.setEntry(parent.index, n.lastKey(), n.lastRecno());
    parent.node.insert(parent.index + 1, right.lastKey(), right.lastRecno(), right.offset);
    return commit(path, level - 1);
}

// A neighbour of `node` on its level: a page of the same kind linked back to it. Another page
// (of another level or tag, or a stray link) is damage, and is never written.
Status CdxTree::loadNeighbour(const Node& node, bool right, Node* neighbour) {
    const uint32_t offset = right ? node.right : node.left;
    Status s = load(offset, neighbour);
    if (!s) return s;
    // A neighbour must be of the same kind, not a root, and must link back to `node`.
    if (neighbour->leaf != node.leaf || neighbour->root ||
        (right ? neighbour->left : neighbour->right) != node.offset)
        return m_pager->corrupt("page " + std::to_string(offset) + " is linked beside page " +
                                std::to_string(node.offset) + " but is no neighbour of it");
    return {};
}

// The right neighbour of `node` (if any) gets `left` as its left link.
Status CdxTree::relinkLeft(const Node& node, uint32_t left) {
    if (node.right == kNoPage) return {};
    Node neighbour;
    Status s = loadNeighbour(node, true, &neighbour);
    if (!s) return s;
    neighbour.left = left;
    return store(neighbour);
}

// The left neighbour skips over `node` to its right one, and the right neighbour links back to
// `node`'s left one.
Status CdxTree::unlink(const Node& node) {
    if (node.left != kNoPage) {
        Node left;
        Status s = loadNeighbour(node, false, &left);
        if (!s) return s;
        left.right = node.right;
        if (!(s = store(left))) return s;
    }
    return relinkLeft(node, node.left);
}

Status CdxTree::remove(const uint8_t* key, uint32_t recno) {
    std::vector<Step> path;
    path.reserve(kTypicalDepth);
    Status s = descend(key, recno, &path);
    if (!s) return s;
    Step& leaf = path.back();
    // NotFound unless the entry at the descent index is exactly (key, recno).
    if (leaf.index >= leaf.node.count() ||
        compareEntries(leaf.node.key(leaf.index), leaf.node.recnos[leaf.index], key, recno,
                       m_shape.length) != 0)
        return {ErrorKind::NotFound,
                "Key of record " + std::to_string(recno) + " is not in " + m_pager->path()};
    leaf.node.erase(leaf.index);
    return settle(path, path.size() - 1);
}

// Writes path[level] after entries were taken out: frees it when empty, merges it into a
// neighbour under the same parent when both fit one page, and updates the separators above.
Status CdxTree::settle(std::vector<Step>& path, size_t level) {
    // An empty node is unlinked, freed and erased from its parent. The parent is then settled, and
    // it may empty in turn.
    Node& n = path[level].node;
    if (level == 0) return settleRoot(n);
    Step& parent = path[level - 1];
    Status s;
    if (n.count() == 0) {
        if (!(s = unlink(n)) || !(s = m_pager->freePage(n.offset))) return s;
        parent.node.erase(parent.index);
        return settle(path, level - 1);
    }
    uint8_t page[kPageSize];
    size_t bytes = 0;
    // Encoding here both yields the page to write and gives the byte count that underfull
    // measures.
    if (!encodeNode(n, m_shape, page, &bytes)) return overfull(n);
    if (underfull(n, bytes, m_shape)) {
        bool merged = false;
        if (!(s = tryMerge(path, level, &merged))) return s;
        // When merged, tryMerge has already stored the joined page and changed the parent, so this
        // page is not written.
        if (merged) return settle(path, level - 1);
    }
    if (!(s = m_pager->writePage(n.offset, page))) return s;
    if (sameEntry(parent.node, parent.index, n)) return {};
    parent.node.setEntry(parent.index, n.lastKey(), n.lastRecno());
    return settle(path, level - 1);
}

Status CdxTree::tryMerge(std::vector<Step>& path, size_t level, bool* merged) {
    Node& n = path[level].node;
    Step& parent = path[level - 1];
    size_t i = parent.index;
    // The right sibling is tried before the left.
    for (size_t other : {i + 1, i - 1}) {
        if (other >= parent.node.count()) continue;  // also catches i - 1 when i == 0
        Node sibling;
        Status s = load(parent.node.children[other], &sibling);
        if (!s) return s;
        if (sibling.leaf != n.leaf)
            return m_pager->corrupt("page " + std::to_string(sibling.offset) +
                                    " does not lie on the level of its neighbours");
        // The left page of the pair always survives and the right one is freed. Example: i=2,
        // other=1: `n` is freed, parent entry 1 takes `n`'s last key and entry 2 goes. i=2,
        // other=3: entry 2 takes the sibling's last key and entry 3 goes.
        bool intoLeft = other < i;
        Node& keep = intoLeft ? sibling : n;
        const Node& gone = intoLeft ? n : sibling;
        Node joined = keep;
        joined.append(gone);
        // A pair that would not fit one page is left apart and the other sibling is tried.
        if (!nodeFits(joined, m_shape)) continue;
        joined.right = gone.right;
        // The page after `gone` is relinked to `joined` before `gone` is freed.
        if (!(s = relinkLeft(gone, joined.offset)) || !(s = store(joined)) ||
            !(s = m_pager->freePage(gone.offset)))
            return s;
        size_t keptAt = std::min(i, other);
        parent.node.setEntry(keptAt, joined.lastKey(), joined.lastRecno());
        parent.node.erase(keptAt + 1);
        *merged = true;
        return {};
    }
    return {};
}

// The root page itself is never merged. A chain of single-child interior roots collapses down,
// each page freed. Example: a root over one interior node over one leaf frees two pages, and the
// leaf becomes the root.
Status CdxTree::settleRoot(Node& node) {
    Node top = node;
    Status s;
    for (size_t depth = 0; !top.leaf && top.count() == 1; ++depth) {
        // A root with one child hands over to it.
        if (depth > kMaxDepth) return m_pager->corrupt("node pages form a cycle");
        Node child;
        if (!(s = load(top.children[0], &child)) || !(s = m_pager->freePage(top.offset))) return s;
        top = std::move(child);
    }
    // An interior root left with no entries becomes an empty leaf, which is an empty tree.
    if (!top.leaf && top.count() == 0) top.leaf = true;
    top.root = true;
    top.left = top.right = kNoPage;
    if (!(s = store(top))) return s;
    // The header is rewritten only when the root page moved.
    if (top.offset != node.offset) return setRoot(top.offset);
    return {};
}

// Keys must rise strictly by (key, recno), so a duplicate is refused. Each full leaf is finished
// only after the next page is allocated, so its right link is known when it is written.
Status CdxTree::build(CdxKeySource& source) {
    auto top = root();
    if (!top) return top.status();
    // The first leaf takes the empty root's page; each next page is allocated when the one
    // before is full, so a new file's pages follow one another and go out in long writes.
    CdxPageRun run(*m_pager);
    uint8_t page[kPageSize];
    uint32_t offset = *top;
    uint32_t left = kNoPage;
    Node upper;  // (last key, recno, page) of every node of the level just written
    upper.leaf = false;
    upper.keyLength = m_shape.length;
    LeafBuilder leaf(m_shape);
    std::vector<uint8_t> key(m_shape.length);
    uint32_t recno = 0;
    bool first = true;
    Status s;
    while (source.next(key.data(), &recno)) {
        if (!first && compareEntries(leaf.lastKey(), leaf.lastRecno(), key.data(), recno,
                                     m_shape.length) >= 0)
            return {ErrorKind::Invalid, "Keys for " + m_pager->path() + " are not in order"};
        first = false;
        if (leaf.tryAdd(key.data(), recno)) continue;
        auto next = m_pager->allocatePage();
        if (!next) return next.status();
        // `upper` collects each finished leaf's last entry and page, for the level above.
        upper.insert(upper.count(), leaf.lastKey(), leaf.lastRecno(), offset);
        leaf.finish(false, left, *next, page);
        if (!(s = run.add(offset, page))) return s;
        left = offset;
        offset = *next;
        // A key that does not fit even an empty leaf cannot be stored at all.
        if (!leaf.tryAdd(key.data(), recno))
            return {ErrorKind::Invalid, "A key for " + m_pager->path() + " fits no leaf"};
    }
    // No leaf was finished, so the only leaf is the root page, and it is written as the root; with
    // no keys it stays an empty root leaf.
    const bool single = upper.count() == 0;
    if (leaf.count() > 0) upper.insert(upper.count(), leaf.lastKey(), leaf.lastRecno(), offset);
    leaf.finish(single, left, kNoPage, page);
    if (!(s = run.add(offset, page))) return s;
    if (single) return run.flush();

    size_t capacity = interiorCapacity(m_shape.length);
    while (upper.count() > 1) {
        // Spreads entries evenly rather than filling pages. Example: 1000 entries with capacity
        // 300 give 4 nodes of 250.
        size_t nodes = (upper.count() + capacity - 1) / capacity;
        size_t per = (upper.count() + nodes - 1) / nodes;
        std::vector<uint32_t> offsets(nodes);
        // All of a level's pages are allocated first, so every node knows both of its sibling
        // offsets when written.
        for (uint32_t& o : offsets) {
            auto allocated = m_pager->allocatePage();
            if (!allocated) return allocated.status();
            o = *allocated;
        }
        Node next;
        next.leaf = false;
        next.keyLength = m_shape.length;
        for (size_t j = 0; j < nodes; ++j) {
            Node n;
            n.leaf = false;
            n.keyLength = m_shape.length;
            n.offset = offsets[j];
            // The loop ends when one node is left, and that node is the root.
            n.root = nodes == 1;
            n.left = j ? offsets[j - 1] : kNoPage;
            n.right = j + 1 < nodes ? offsets[j + 1] : kNoPage;
            for (size_t e = j * per; e < std::min(upper.count(), (j + 1) * per); ++e)
                n.insert(n.count(), upper.key(e), upper.recnos[e], upper.children[e]);
            if (!encodeNode(n, m_shape, page)) return overfull(n);
            if (!(s = run.add(n.offset, page))) return s;
            next.insert(next.count(), n.lastKey(), n.lastRecno(), n.offset);
        }
        upper = std::move(next);
    }
    // The pages are flushed before the header names the new root.
    if (!(s = run.flush())) return s;
    return setRoot(upper.children[0]);
}

// Goes breadth first, a level at a time. A page reached twice means the children do not form a
// tree.
Status CdxTree::collectPages(std::vector<uint32_t>* pages) {
    auto top = root();
    if (!top) return top.status();
    std::unordered_set<uint32_t> seen;
    std::vector<uint32_t> level{*top};
    for (size_t depth = 0; !level.empty(); ++depth) {
        if (depth > kMaxDepth) return m_pager->corrupt("node pages form a cycle");
        std::vector<uint32_t> below;
        for (uint32_t offset : level) {
            if (!seen.insert(offset).second)
                return m_pager->corrupt("page " + std::to_string(offset) + " is used twice");
            pages->push_back(offset);
            Node n;
            Status s = load(offset, &n);
            if (!s) return s;
            if (!n.leaf) below.insert(below.end(), n.children.begin(), n.children.end());
        }
        level = std::move(below);
    }
    return {};
}

// Non-strict stops at the first entry matching or after the target; strict also passes over
// matches. Example: with partial key "AB", strict lands on the first entry beyond every key that
// begins "AB".
Status CdxTree::seek(const SeekTarget& target, bool strict, Node* leaf, size_t* index) {
    auto top = root();
    if (!top) return top.status();
    uint32_t offset = *top;
    for (size_t depth = 0;; ++depth) {
        Status s = loadAt(offset, depth, leaf);
        if (!s) return s;
        size_t i = 0;
        while (i < leaf->count()) {
            int c = compareToTarget(leaf->key(i), leaf->recnos[i], target, m_shape.length);
            if (strict ? c > 0 : c >= 0) break;
            ++i;
        }
        if (leaf->leaf) {
            *index = i;
            return {};
        }
        // When no separator reaches the target, the last child is taken; the leaf index then comes
        // back equal to count().
        offset = leaf->children[i == leaf->count() ? i - 1 : i];
    }
}

// Follows the first or the last child at each level; loadAt checks each page for its depth.
Status CdxTree::edge(bool last, Node* leaf) {
    auto top = root();
    if (!top) return top.status();
    uint32_t offset = *top;
    for (size_t depth = 0;; ++depth) {
        Status s = loadAt(offset, depth, leaf);
        if (!s || leaf->leaf) return s;
        offset = last ? leaf->children.back() : leaf->children.front();
    }
}

}  // namespace tolvenix::db::cdx
