#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "cdx_file.h"

namespace tolvenix::db::cdx {

// Walks one tag in its order: ascending tags upwards, descending tags downwards (they store
// the same ascending order; only the walk differs). Each call takes the file's read lock
// unless the caller holds a lock, and when the file changed since the last call (this
// process or another), the iterator finds its place again by its current (key, recno).
// A call needs no lock when no other program has finished a change since this one last held
// it and every page the call reads is in memory from then: those pages are a consistent
// picture of the file as it still stands, whatever a writer is doing meanwhile. On a network
// file system every call takes the lock (see CdxFile::unchangedSinceLock).
class CdxTagIterator {
public:
    Status first();
    Status last();
    // From bof() next() goes to the first entry; from eof() prior() to the last one.
    Status next();
    Status prior();
    // Positions on the first entry, in the tag's order, that does not come before `key`;
    // a key shorter than the key length is a partial key (only its bytes are compared).
    // With a record number (full-length keys only) that number orders equal keys.
    // True when the entry found begins with `key` (and has that record number).
    // Nothing found: eof().
    Result<bool> seek(std::string_view key, std::optional<uint32_t> recno = std::nullopt);
    // Positions by key bytes whatever the tag's direction (range bounds): on the lowest entry
    // whose first key.size() bytes are not below `key` (AtOrAbove), or on the highest entry
    // whose first bytes are not above it (AtOrBelow). onEntry() is false when there is none.
    enum class Bound { AtOrAbove, AtOrBelow };
    Status seekBound(std::string_view key, Bound bound);

    bool onEntry() const { return m_state == State::OnEntry; }
    bool eof() const { return m_state == State::Eof; }
    bool bof() const { return m_state == State::Bof; }
    // The current entry's key bytes (the tag's key length) and record number.
    std::string_view key() const { return m_key; }
    uint32_t recno() const { return m_recno; }
    // The file's change counter the current entry was read at: the pages it came from were the
    // file as it stood then.
    uint32_t counter() const { return m_counter; }
    const std::string& tagName() const { return m_tag; }
    // Whether nothing has been written to the file (by this process) since the current entry
    // was read, so it still stands where it was.
    bool entryCurrent() const;
    // The record numbers of up to `most` entries of the leaf in hand, from the one `skip` + 1
    // after the current one on in the walk's order, for as long as `wanted` takes their keys;
    // into `out`, their count. None off an entry or after this process wrote the file. Only a
    // hint of the rows a walk reads next: nothing is locked or read, and the next move finds its
    // entry as always.
    template <class Wanted>
    size_t entriesAhead(size_t most, Wanted&& wanted, uint32_t* out, size_t skip = 0) const {
        if (!entryCurrent()) return 0;
        size_t i = m_index;
        if (m_descending ? i < skip : i + skip >= m_leaf.count()) return 0;
        i = m_descending ? i - skip : i + skip;
        size_t n = 0;
        for (; n < most && (m_descending ? i > 0 : i + 1 < m_leaf.count());) {
            i = m_descending ? i - 1 : i + 1;
            if (!wanted(std::string_view(reinterpret_cast<const char*>(m_leaf.key(i)),
                                         m_leaf.keyLength)))
                break;
            out[n++] = m_leaf.recnos[i];
        }
        return n;
    }

private:
    friend class CdxFile;
    enum class State { Unpositioned, OnEntry, Bof, Eof };
    // Physical places: on an entry, before the first or after the last.
    enum class Place { Entry, Start, End };

    CdxTagIterator(CdxFile* file, std::string tag) : m_file(file), m_tag(std::move(tag)) {}

    Status begin(CdxTree** tree);
    // Runs `work`, which places the iterator afresh, without the lock from the pages in memory
    // when it can (see above), else under the read lock.
    template <class Work>
    Status placeAfresh(Work&& work);
    // Around a read from memory that may stop part way: the place before it, and back to it.
    void keepPlace();
    void backToKeptPlace();
    // `work` done on the pages in memory alone, without the lock; false, with the place put
    // back, when a page is not in memory or a fault came (the work under the lock reports it).
    template <class Work>
    bool doneFromMemory(Work& work);
    Status edge(CdxTree& tree, bool last);
    Status step(CdxTree& tree, bool forward);
    Status settleForward(CdxTree& tree);
    Status loadNeighbourLeaf(CdxTree& tree, uint32_t page, size_t pagesWalked);
    Status move(bool logicalForward);
    Status reposition(CdxTree& tree, bool forward);
    void takeEntry();
    void setPlace(Place place);

    // A generation the file never reaches: the leaf in hand is not to be trusted.
    static constexpr uint64_t kLeafLost = ~uint64_t{0};

    CdxFile* m_file;
    std::string m_tag;
    std::optional<CdxTree> m_tree;
    bool m_descending = false;
    Node m_leaf;
    size_t m_index = 0;
    State m_state = State::Unpositioned;
    uint64_t m_generation = 0;
    std::string m_key;
    uint32_t m_recno = 0;
    uint32_t m_counter = 0;
    std::string m_keptKey;
    uint32_t m_keptRecno = 0;
    State m_keptState = State::Unpositioned;
};

}  // namespace tolvenix::db::cdx
