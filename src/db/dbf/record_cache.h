#pragma once

#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <unordered_map>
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
// all caches together stay within the budget plus the blocks cursors still hold.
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
    std::shared_ptr<RecordBlock> takeSpare();

    struct Entry {
        std::shared_ptr<RecordBlock> block;
        std::list<uint32_t>::iterator place;  // in m_recent
    };
    uint32_t m_length;
    uint32_t m_perBlock;
    CacheBudget& m_budget;
    std::unordered_map<uint32_t, Entry> m_blocks;       // by first record number
    std::list<uint32_t> m_recent;                       // block firsts, most recently used first
    std::deque<std::shared_ptr<RecordBlock>> m_spares;  // counted in the budget
};

}  // namespace tolvenix::db
