#pragma once

#include <cstdint>
#include <vector>

#include "cdx_format.h"
#include "cdx_key_source.h"
#include "cdx_pager.h"

namespace tolvenix::db::cdx {

// What a seek looks for: `length` bytes of key (fewer than the key length = partial key),
// and, for a full-length key, optionally the record number among equal keys.
struct SeekTarget {
    const uint8_t* key = nullptr;
    size_t length = 0;
    bool hasRecno = false;
    uint32_t recno = 0;
};

// Where an entry stands against a seek target: <0 before, 0 matching, >0 after.
int compareToTarget(const uint8_t* key, uint32_t recno, const SeekTarget& target,
                    uint16_t keyLength);

// The B-tree of one tag (or of the tag directory), whose header sits at headerOffset.
// Keeps every level's sibling links and every interior entry equal to its child's last key.
// Callers hold the file's write lock for changes and at least the read lock for reads.
class CdxTree {
public:
    CdxTree(CdxPager& pager, uint32_t headerOffset, KeyShape shape)
        : m_pager(&pager), m_header(headerOffset), m_shape(shape) {}

    KeyShape shape() const { return m_shape; }
    Result<uint32_t> root();
    Status load(uint32_t offset, Node* node);
    // The root node, IndexCorrupt when the page is not a root (see loadAt).
    Status loadRoot(Node* node);

    // Adds one entry; Invalid when the very same (key, recno) is already there.
    Status insert(const uint8_t* key, uint32_t recno);
    // Removes one entry; NotFound when it is not there.
    Status remove(const uint8_t* key, uint32_t recno);
    // Fills the tree, which must be empty, from keys in ascending order.
    Status build(CdxKeySource& source);
    // Every node page of the tree.
    Status collectPages(std::vector<uint32_t>* pages);

    // The leaf and the index of the first entry matching (strict: after) the target;
    // index == count() when that leaf has none (then the entry, if any, starts its right
    // sibling).
    Status seek(const SeekTarget& target, bool strict, Node* leaf, size_t* index);
    // The leftmost or rightmost leaf.
    Status edge(bool last, Node* leaf);

private:
    struct Step {
        Node node;
        size_t index = 0;
    };
    // Loads the node at `depth` of a descent from the root, IndexCorrupt when it is not what
    // that place requires.
    Status loadAt(uint32_t offset, size_t depth, Node* node);
    Status store(const Node& node);
    // The damage a node too big for its page means.
    Status overfull(const Node& node);
    Status setRoot(uint32_t offset);
    Status descend(const uint8_t* key, uint32_t recno, std::vector<Step>* path);
    Status commit(std::vector<Step>& path, size_t level);
    Status settle(std::vector<Step>& path, size_t level);
    Status settleRoot(Node& node);
    Status split(std::vector<Step>& path, size_t level);
    Status unlink(const Node& node);
    Status loadNeighbour(const Node& node, bool right, Node* neighbour);
    Status relinkLeft(const Node& node, uint32_t left);
    Status tryMerge(std::vector<Step>& path, size_t level, bool* merged);

    CdxPager* m_pager;
    uint32_t m_header;
    KeyShape m_shape;
};

}  // namespace tolvenix::db::cdx
