#include "cdx_tag_iterator.h"

#include <algorithm>
#include <type_traits>

namespace tolvenix::db::cdx {

// A cursor keeps one iterator per order and replaces it when the order changes.
static_assert(std::is_move_assignable_v<CdxTagIterator>);

Status CdxTagIterator::begin(CdxTree** tree) {
    const CdxTagInfo* info = m_file->find(m_tag);
    if (!info) return {ErrorKind::NotFound, "Tag " + m_tag + " is not in " + m_file->path()};
    m_descending = info->descending;
    m_tree.emplace(m_file->treeOf(*info));
    *tree = &*m_tree;
    return {};
}

void CdxTagIterator::takeEntry() {
    m_key.assign(reinterpret_cast<const char*>(m_leaf.key(m_index)), m_leaf.keyLength);
    m_recno = m_leaf.recnos[m_index];
    m_state = State::OnEntry;
    m_generation = m_file->generation();
    m_counter = m_file->changeCounter();
}

void CdxTagIterator::setPlace(Place place) {
    if (place == Place::Start) m_state = m_descending ? State::Eof : State::Bof;
    if (place == Place::End) m_state = m_descending ? State::Bof : State::Eof;
}

// Moves to a sibling leaf; a damaged file whose sibling links loop or reach a non-leaf page is
// reported instead of being walked forever.
Status CdxTagIterator::loadNeighbourLeaf(CdxTree& tree, uint32_t page, size_t pagesWalked) {
    if (pagesWalked > m_file->m_pager.fileSize() / kPageSize)
        return m_file->m_pager.corrupt("leaf pages form a cycle");
    if (Status s = tree.load(page, &m_leaf); !s) return s;
    if (!m_leaf.leaf)
        return m_file->m_pager.corrupt("page " + std::to_string(m_leaf.offset) +
                                       " is linked among leaves");
    return {};
}

// From (m_leaf, m_index) to the first entry at or after it.
Status CdxTagIterator::settleForward(CdxTree& tree) {
    for (size_t pages = 0; m_index >= m_leaf.count(); ++pages) {
        if (m_leaf.right == kNoPage) {
            setPlace(Place::End);
            return {};
        }
        if (Status s = loadNeighbourLeaf(tree, m_leaf.right, pages); !s) return s;
        m_index = 0;
    }
    takeEntry();
    return {};
}

Status CdxTagIterator::step(CdxTree& tree, bool forward) {
    bool check = m_state == State::OnEntry;
    std::string previous = m_key;
    uint32_t previousRecno = m_recno;
    if (forward) {
        ++m_index;
        Status s = settleForward(tree);
        if (!s || m_state != State::OnEntry) return s;
    } else {
        for (size_t pages = 0; m_index == 0 || m_index > m_leaf.count(); ++pages) {
            if (m_leaf.left == kNoPage) {
                setPlace(Place::Start);
                return {};
            }
            if (Status s = loadNeighbourLeaf(tree, m_leaf.left, pages); !s) return s;
            m_index = m_leaf.count();
        }
        --m_index;
        takeEntry();
    }
    // Keys must keep rising (falling backwards); this also stops a walk round a cycle.
    if (check) {
        int c = compareEntries(reinterpret_cast<const uint8_t*>(m_key.data()), m_recno,
                               reinterpret_cast<const uint8_t*>(previous.data()), previousRecno,
                               m_leaf.keyLength);
        if (forward ? c <= 0 : c >= 0)
            return m_file->m_pager.corrupt("keys of tag " + m_tag + " are out of order near page " +
                                           std::to_string(m_leaf.offset));
    }
    return {};
}

Status CdxTagIterator::edge(CdxTree& tree, bool last) {
    m_state = State::Unpositioned;
    Status s = tree.edge(last, &m_leaf);
    if (!s) return s;
    if (!last) {
        m_index = 0;
        return settleForward(tree);
    }
    if (m_leaf.count() == 0) {
        m_index = 0;
        return step(tree, false);
    }
    m_index = m_leaf.count() - 1;
    takeEntry();
    return {};
}

bool CdxTagIterator::entryCurrent() const {
    return m_state == State::OnEntry && m_generation == m_file->generation();
}

void CdxTagIterator::keepPlace() {
    m_keptKey.assign(m_key);
    m_keptRecno = m_recno;
    m_keptState = m_state;
}

// The leaf in hand may be part read: on an entry, the place is found again from its key and
// record number under the lock.
void CdxTagIterator::backToKeptPlace() {
    m_key.swap(m_keptKey);
    m_recno = m_keptRecno;
    m_state = m_keptState;
    m_generation = kLeafLost;
}

template <class Work>
bool CdxTagIterator::doneFromMemory(Work& work) {
    keepPlace();
    Status s;
    {
        CdxPager::CachedOnly cachedOnly(m_file->m_pager);
        CdxTree* tree = nullptr;
        s = begin(&tree);
        if (s) s = work(*tree);
    }
    if (s) return true;
    backToKeptPlace();
    return false;
}

template <class Work>
Status CdxTagIterator::placeAfresh(Work&& work) {
    if (m_file->m_lockDepth == 0) {
        auto unchanged = m_file->unchangedSinceLock();
        if (!unchanged) return unchanged.status();
        // Otherwise the work is done again from the start under the lock, from the place
        // kept, which stays if the lock is refused.
        if (*unchanged && doneFromMemory(work)) return {};
    }
    CdxFile::Scope scope(*m_file);
    Status s = scope.acquire(LockMode::Shared);
    if (!s) return s;
    CdxTree* tree = nullptr;
    if (!(s = begin(&tree))) return scope.release(s);
    return scope.release(work(*tree));
}

Status CdxTagIterator::first() {
    return placeAfresh([&](CdxTree& tree) { return edge(tree, m_descending); });
}

Status CdxTagIterator::last() {
    return placeAfresh([&](CdxTree& tree) { return edge(tree, !m_descending); });
}

Status CdxTagIterator::next() {
    return move(true);
}
Status CdxTagIterator::prior() {
    return move(false);
}

Status CdxTagIterator::move(bool logicalForward) {
    bool forward = logicalForward != m_descending;
    if (m_state == State::OnEntry && m_file->m_lockDepth == 0 &&
        m_generation == m_file->generation()) {
        auto unchanged = m_file->unchangedSinceLock();
        if (!unchanged) return unchanged.status();
        // A step within the leaf in hand needs no lock while the file is as it was when the leaf
        // was read: the leaf is a consistent picture of it, whatever a writer is doing meanwhile.
        if (*unchanged && (forward ? m_index + 1 < m_leaf.count() : m_index > 0)) {
            size_t was = m_index;
            m_index = forward ? m_index + 1 : m_index - 1;
            int c = compareEntries(m_leaf.key(m_index), m_leaf.recnos[m_index], m_leaf.key(was),
                                   m_leaf.recnos[was], m_leaf.keyLength);
            if (forward ? c <= 0 : c >= 0)
                return m_file->m_pager.corrupt("keys of tag " + m_tag +
                                               " are out of order near page " +
                                               std::to_string(m_leaf.offset));
            takeEntry();
            return {};
        }
        // Onto a neighbouring leaf, the same, when it is in memory (see placeAfresh).
        const auto stepOn = [&](CdxTree& tree) { return step(tree, forward); };
        if (*unchanged && doneFromMemory(stepOn)) return {};
    }
    CdxFile::Scope scope(*m_file);
    Status s = scope.acquire(LockMode::Shared);
    if (!s) return s;
    CdxTree* tree = nullptr;
    if (!(s = begin(&tree))) return scope.release(s);
    switch (m_state) {
        case State::Unpositioned:
            return scope.release(edge(*tree, logicalForward == m_descending));
        case State::Bof:
            return scope.release(logicalForward ? edge(*tree, m_descending) : Status());
        case State::Eof:
            return scope.release(logicalForward ? Status() : edge(*tree, !m_descending));
        case State::OnEntry:
            break;
    }
    if (m_generation != m_file->generation()) return scope.release(reposition(*tree, forward));
    return scope.release(step(*tree, forward));
}

// The tree changed under the iterator: find the current entry (or where it was) and move on
// from there.
Status CdxTagIterator::reposition(CdxTree& tree, bool forward) {
    std::string was = m_key;
    uint32_t wasRecno = m_recno;
    SeekTarget target{reinterpret_cast<const uint8_t*>(was.data()), was.size(), true, wasRecno};
    Status s = tree.seek(target, false, &m_leaf, &m_index);
    if (!s) return s;
    m_state = State::Unpositioned;
    if (!(s = settleForward(tree))) return s;
    bool atEnd = m_state != State::OnEntry;
    if (forward) {
        if (atEnd || m_key != was || m_recno != wasRecno) return {};
        return step(tree, true);
    }
    if (atEnd) return edge(tree, true);
    return step(tree, false);
}

Result<bool> CdxTagIterator::seek(std::string_view key, std::optional<uint32_t> recno) {
    bool found = false;
    Status s = placeAfresh([&](CdxTree& tree) {
        SeekTarget target{reinterpret_cast<const uint8_t*>(key.data()),
                          std::min<size_t>(key.size(), tree.shape().length), recno.has_value(),
                          recno.value_or(0)};
        m_state = State::Unpositioned;
        Status sought = tree.seek(target, m_descending, &m_leaf, &m_index);
        if (sought) sought = settleForward(tree);
        if (sought && m_descending)
            sought = m_state == State::OnEntry ? step(tree, false) : edge(tree, true);
        found = sought && onEntry() &&
                compareToTarget(reinterpret_cast<const uint8_t*>(m_key.data()), m_recno, target,
                                tree.shape().length) == 0;
        return sought;
    });
    if (!s) return s;
    return found;
}

Status CdxTagIterator::seekBound(std::string_view key, Bound bound) {
    return placeAfresh([&](CdxTree& tree) {
        SeekTarget target{reinterpret_cast<const uint8_t*>(key.data()),
                          std::min<size_t>(key.size(), tree.shape().length), false, 0};
        bool below = bound == Bound::AtOrBelow;
        m_state = State::Unpositioned;
        Status s = tree.seek(target, below, &m_leaf, &m_index);
        if (s) s = settleForward(tree);
        if (s && below) s = m_state == State::OnEntry ? step(tree, false) : edge(tree, true);
        return s;
    });
}

}  // namespace tolvenix::db::cdx
