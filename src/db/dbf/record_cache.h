#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace tolvenix::db {

// A run of consecutive records read in one go. `stale` is set when the cache drops it, so a
// cursor still holding it knows to fetch again.
struct RecordBlock {
    uint32_t first = 1;  // record number of the first record
    uint32_t count = 0;  // records present
    bool stale = false;
    std::vector<uint8_t> bytes;

    bool holds(uint32_t recno) const { return !stale && recno >= first && recno - first < count; }
    const uint8_t* record(uint32_t recno, uint32_t length) const {
        return bytes.data() + size_t(recno - first) * length;
    }
};

// Memory all record caches of the process may use together.
struct CacheBudget {
    size_t limit = 0;
    size_t used = 0;
};

// Blocks of records of one table. Dropped blocks keep their memory as spares for the next read
// (a scan after a refresh reuses it instead of faulting in fresh pages); spares and then the
// least recently used blocks are freed whenever the process-wide budget would be exceeded, so
// all caches together stay within the budget plus the blocks cursors still hold. A walk in file
// order keeps only its last few blocks: it would fault in fresh memory for blocks it does not
// come back to, and push out what reads by key and number gathered.
//
// The look-up is a flat open-addressing table and the recency order a list threaded through
// one array: reads in index order miss on nearly every row, and a node-based map there costs
// several scattered memory accesses per row.
class RecordCache {
public:
    // Blocks of about blockBytes (at least one record).
    RecordCache(uint32_t recordLength, CacheBudget& budget, size_t blockBytes = 64 * 1024);
    ~RecordCache();

    uint32_t recordsPerBlock() const { return m_perBlock; }
    uint32_t blockFirst(uint32_t recno) const { return (recno - 1) / m_perBlock * m_perBlock + 1; }

    std::shared_ptr<RecordBlock> find(uint32_t recno);
    // An empty block of `bytes` for `first` to read into (then insert it), after making room.
    std::shared_ptr<RecordBlock> blockToFill(uint32_t first, size_t bytes);
    void insert(std::shared_ptr<RecordBlock> block);
    // Keeps a cached copy in step with a record this process wrote (from byte `from` on).
    void update(uint32_t recno, const uint8_t* record, uint32_t from = 0);
    void drop(uint32_t recno);
    void clear();

private:
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    struct Entry {
        std::shared_ptr<RecordBlock> block;
        uint32_t first = 0;
        uint32_t newer = kNone;  // neighbours in the recency order (entry numbers)
        uint32_t older = kNone;
    };
    struct Bucket {
        uint32_t first = 0;
        uint32_t entry = kNone;  // kNone: empty
    };

    std::shared_ptr<RecordBlock> takeSpare();
    size_t home(uint32_t first) const;
    // The bucket holding `first`, or the empty one where the probe ended.
    size_t probe(uint32_t first) const;
    void removeBucket(size_t at);
    void grow();
    void linkNewest(uint32_t entry);
    void unlink(uint32_t entry);
    void erase(uint32_t entry, size_t bucket);

    uint32_t m_length;
    uint32_t m_perBlock;
    CacheBudget& m_budget;
    std::vector<Entry> m_entries;
    std::vector<uint32_t> m_freeEntries;
    std::vector<Bucket> m_buckets;  // a power of two, at most half full; linear probing
    int m_shift = 28;               // 32 - log2(bucket count)
    size_t m_size = 0;
    uint32_t m_newest = kNone;
    uint32_t m_oldest = kNone;
    std::deque<std::shared_ptr<RecordBlock>> m_spares;  // counted in the budget
    uint32_t m_lastFilled = 0;  // the block filled last, and how many before it ran in file order
    uint32_t m_run = 0;
};

}  // namespace tolvenix::db
