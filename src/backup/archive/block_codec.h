#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "backup/archive/archive_format.h"

namespace tolvenix::archive {

// A fixed set of worker threads that runs `job(index, worker)` for index 0..count-1 and
// returns when all are done. The calling thread works too.
class WorkerPool {
public:
    explicit WorkerPool(int threads);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    int size() const { return int(m_threads.size()) + 1; }
    void run(size_t count, const std::function<void(size_t index, int worker)>& job);

private:
    void work(int worker);
    void drain(int worker);

    std::vector<std::thread> m_threads;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    const std::function<void(size_t, int)>* m_job = nullptr;
    size_t m_count = 0, m_next = 0, m_finished = 0;
    uint64_t m_generation = 0;
    bool m_stop = false;
};

// One piece of a file as the archive stores it. Kept from batch to batch, so its buffer is
// allocated once.
struct StoredBlock {
    const uint8_t* plain = nullptr;  // the piece, in the caller's buffer
    size_t plainSize = 0;
    std::vector<uint8_t> stored;  // the zlib stream when compressed
    bool compressed = false;
};

// One block as a restore reads it: stored data, and the plain bytes when inflated. Kept from
// batch to batch like StoredBlock.
struct ReadBlock {
    ArchiveBlockHeader header;
    std::vector<uint8_t> data;
    std::vector<uint8_t> plain;
    bool ok = true;
};

// Compresses pieces, each a standard zlib stream of its own made by libdeflate at the given
// level (its levels, 1 to 12), kept only when strictly shorter than the piece. Pieces are
// independent, so they are compressed on the pool; the result does not depend on its size.
class BlockCompressor {
public:
    BlockCompressor(int level, int threads);
    ~BlockCompressor();
    void compress(StoredBlock* blocks, size_t count);

private:
    void compressOne(StoredBlock& block, int worker);

    WorkerPool m_pool;
    std::vector<void*> m_compressors;  // one per worker
};

// Inflates one block's zlib stream; false unless it is a whole valid stream giving exactly
// `plainLength` bytes.
bool inflateBlock(const uint8_t* data, size_t n, uint8_t* out, size_t plainLength);

}  // namespace tolvenix::archive
