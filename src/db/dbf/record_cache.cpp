/*
 * Caches runs of consecutive records of one table, found by their first record number through a
 * linear-probing hash table and ordered by use through a list threaded in the entries array. A
 * reader calls find, and on a miss blockToFill and then insert. Writers keep copies in step with
 * update or drop. Dropped blocks turn stale and stay as spares, still counted in the shared budget
 * until reused or freed.
 */
#include "dbf/record_cache.h"

#include <algorithm>
#include <cstring>

namespace tolvenix::db {
namespace {

// The blocks a walk in file order keeps (2 MB of 64 KB blocks).
constexpr uint32_t kWalkBlocks = 32;

}  // namespace

// Sixteen buckets to start, matching m_shift 28, so home takes the hash's top four bits. With
// 65536-byte blocks and 100-byte records, each block holds 655 records.
RecordCache::RecordCache(uint32_t recordLength, CacheBudget& budget, size_t blockBytes)
    : m_length(recordLength), m_budget(budget), m_buckets(size_t(1) << (32 - 28)) {
    m_perBlock = uint32_t(std::max<size_t>(1, blockBytes / recordLength));
}

// clear has moved every live block into the spares, so giving back the spares' bytes returns all
// this cache counted against the budget.
RecordCache::~RecordCache() {
    clear();
    for (auto& b : m_spares) m_budget.used -= b->bytes.size();
}

size_t RecordCache::home(uint32_t first) const {
    // Block starts are evenly spaced; multiplying spreads them over the table.
    return uint32_t(first * 2654435761u) >> m_shift;
}

size_t RecordCache::probe(uint32_t first) const {
    const size_t mask = m_buckets.size() - 1;
    size_t i = home(first);
    while (m_buckets[i].entry != kNone && m_buckets[i].first != first) i = (i + 1) & mask;
    return i;
}

// Empties a bucket and moves later members of its probe run back, so no look-up stops early.
void RecordCache::removeBucket(size_t at) {
    const size_t mask = m_buckets.size() - 1;
    size_t hole = at;
    for (size_t j = (hole + 1) & mask; m_buckets[j].entry != kNone; j = (j + 1) & mask) {
        size_t k = home(m_buckets[j].first);
        // The member at j may stay only if its home k lies cyclically in (hole, j]; otherwise a
        // look-up from k would stop at the hole. With hole 3 and j 5, home 4 stays and home 2
        // moves into bucket 3.
        bool reachable = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (reachable) continue;
        m_buckets[hole] = m_buckets[j];
        hole = j;
    }
    m_buckets[hole] = Bucket{};
}

void RecordCache::grow() {
    std::vector<Bucket> old = std::move(m_buckets);
    m_buckets.assign(old.size() * 2, Bucket{});
    --m_shift;
    for (const Bucket& b : old)
        if (b.entry != kNone) m_buckets[probe(b.first)] = b;
}

void RecordCache::linkNewest(uint32_t entry) {
    Entry& e = m_entries[entry];
    e.newer = kNone;
    e.older = m_newest;
    if (m_newest != kNone) m_entries[m_newest].newer = entry;
    m_newest = entry;
    if (m_oldest == kNone) m_oldest = entry;
}

void RecordCache::unlink(uint32_t entry) {
    Entry& e = m_entries[entry];
    if (e.newer != kNone)
        m_entries[e.newer].older = e.older;
    else
        m_newest = e.older;
    if (e.older != kNone)
        m_entries[e.older].newer = e.newer;
    else
        m_oldest = e.newer;
    e.newer = e.older = kNone;
}

// Stale tells a cursor still holding the block to fetch again; its memory stays counted in the
// budget as a spare.
void RecordCache::erase(uint32_t entry, size_t bucket) {
    Entry& e = m_entries[entry];
    e.block->stale = true;
    m_spares.push_back(std::move(e.block));
    unlink(entry);
    removeBucket(bucket);
    m_freeEntries.push_back(entry);
    --m_size;
}

std::shared_ptr<RecordBlock> RecordCache::find(uint32_t recno) {
    const Bucket& b = m_buckets[probe(blockFirst(recno))];
    if (b.entry == kNone) return nullptr;
    if (b.entry != m_newest) {
        unlink(b.entry);
        linkNewest(b.entry);
    }
    return m_entries[b.entry].block;
}

std::shared_ptr<RecordBlock> RecordCache::takeSpare() {
    // The most recently dropped spare is the likeliest to be in the processor's cache.
    auto spare = std::find_if(m_spares.rbegin(), m_spares.rend(),
                              [](auto& s) { return s.use_count() == 1; });
    // Only a spare whose sole owner is this deque can be refilled. Its bytes leave the budget
    // because blockToFill counts the new size.
    if (spare == m_spares.rend()) return nullptr;
    std::shared_ptr<RecordBlock> b = std::move(*spare);
    m_spares.erase(std::next(spare).base());
    m_budget.used -= b->bytes.size();
    return b;
}

std::shared_ptr<RecordBlock> RecordCache::blockToFill(uint32_t first, size_t bytes) {
    drop(first);
    // Counts fills that follow one another in file order: with 655 records a block, filling 1, 656
    // and 1311 gives runs 0, 1 and 2, and any other start resets it.
    m_run = first == m_lastFilled + m_perBlock ? m_run + 1 : 0;
    m_lastFilled = first;
    std::shared_ptr<RecordBlock> b = takeSpare();
    // After 32 blocks in a row, a walk reuses the least recently used block's memory instead of
    // taking more.
    if (!b && m_run >= kWalkBlocks && m_oldest != kNone) {
        drop(m_entries[m_oldest].first);
        b = takeSpare();
    }
    // Frees the oldest spares first, then evicts the least recently used blocks; when neither is
    // left, the block is made over the budget.
    while (m_budget.used + bytes > m_budget.limit) {
        if (!m_spares.empty()) {
            m_budget.used -= m_spares.front()->bytes.size();
            m_spares.pop_front();
        } else if (m_oldest != kNone) {
            drop(m_entries[m_oldest].first);
            if (!b) b = takeSpare();  // the block just dropped, when no cursor holds it
        } else {
            break;
        }
    }
    if (!b) b = std::make_shared<RecordBlock>();
    b->first = first;
    b->count = 0;
    b->stale = false;
    b->bytes.resize(bytes);
    m_budget.used += bytes;
    return b;
}

void RecordCache::insert(std::shared_ptr<RecordBlock> block) {
    uint32_t first = block->first;
    drop(first);
    // Keeps the table at most half full: with 16 buckets, the ninth entry doubles it to 32.
    if ((m_size + 1) * 2 > m_buckets.size()) grow();
    uint32_t entry;
    if (!m_freeEntries.empty()) {
        entry = m_freeEntries.back();
        m_freeEntries.pop_back();
    } else {
        entry = uint32_t(m_entries.size());
        m_entries.emplace_back();
    }
    m_entries[entry].block = std::move(block);
    m_entries[entry].first = first;
    linkNewest(entry);
    m_buckets[probe(first)] = Bucket{first, entry};
    ++m_size;
}

void RecordCache::update(uint32_t recno, const uint8_t* record, uint32_t from) {
    const Bucket& bucket = m_buckets[probe(blockFirst(recno))];
    if (bucket.entry == kNone) return;
    RecordBlock& b = *m_entries[bucket.entry].block;
    // A cached block that stops before this record is dropped, so a later read fetches it anew.
    if (b.holds(recno))
        std::memcpy(b.bytes.data() + size_t(recno - b.first) * m_length + from, record + from,
                    m_length - from);
    else
        drop(recno);
}

void RecordCache::drop(uint32_t recno) {
    size_t at = probe(blockFirst(recno));
    if (m_buckets[at].entry == kNone) return;
    erase(m_buckets[at].entry, at);
}

void RecordCache::clear() {
    for (uint32_t e = m_newest; e != kNone; e = m_entries[e].older) {
        m_entries[e].block->stale = true;
        m_spares.push_back(std::move(m_entries[e].block));
    }
    m_entries.clear();
    m_freeEntries.clear();
    std::fill(m_buckets.begin(), m_buckets.end(), Bucket{});
    m_size = 0;
    m_newest = m_oldest = kNone;
}

}  // namespace tolvenix::db
