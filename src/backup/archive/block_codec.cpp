/*
 * `WorkerPool` lets its threads and the caller share numbered jobs. `run` publishes the job and
 * count under the mutex and bumps a generation number to wake the workers. Each participant then
 * claims indexes one at a time in `drain`, and `run` waits until all of them are finished.
 * `BlockCompressor` keeps one libdeflate compressor per pool worker and indexes it by worker
 * number. `inflateBlock` uses one decompressor per thread.
 */
#include "backup/archive/block_codec.h"

#include <libdeflate.h>

#include <memory>

namespace tolvenix::archive {

WorkerPool::WorkerPool(int threads) {
    // Worker 0 is the thread calling `run`, so `threads` of 1 or less starts no thread at all and
    // every job runs inline.
    for (int i = 1; i < threads; ++i) m_threads.emplace_back([this, i] { work(i); });
}

WorkerPool::~WorkerPool() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
}

void WorkerPool::run(size_t count, const std::function<void(size_t, int)>& job) {
    if (m_threads.empty() || count <= 1) {
        for (size_t i = 0; i < count; ++i) job(i, 0);
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_job = &job;
        m_count = count;
        m_next = 0;
        m_finished = 0;
        // A worker compares this with the generation it last saw, so it wakes once for each new
        // run and never twice for the same one.
        ++m_generation;
    }
    m_wake.notify_all();
    drain(0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished == m_count; });
    // A worker that wakes after the run has ended finds no job in `drain` and goes back to
    // waiting.
    m_job = nullptr;
}

void WorkerPool::drain(int worker) {
    std::unique_lock lock(m_mutex);
    while (m_job && m_next < m_count) {
        // Claiming under the lock means each index runs exactly once, whichever thread takes it.
        const size_t index = m_next++;
        const auto* job = m_job;
        lock.unlock();
        (*job)(index, worker);
        lock.lock();
        if (++m_finished == m_count) m_done.notify_all();
    }
}

void WorkerPool::work(int worker) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [&] { return m_stop || m_generation != seen; });
            if (m_stop) return;
            seen = m_generation;
        }
        drain(worker);
    }
}

BlockCompressor::BlockCompressor(int level, int threads) : m_pool(threads) {
    for (int i = 0; i < m_pool.size(); ++i) {
        // A failed allocation leaves a null entry, and that worker's pieces are then stored plain.
        m_compressors.push_back(libdeflate_alloc_compressor(level));
    }
}

BlockCompressor::~BlockCompressor() {
    for (void* c : m_compressors) {
        if (c) libdeflate_free_compressor(static_cast<libdeflate_compressor*>(c));
    }
}

void BlockCompressor::compress(StoredBlock* blocks, size_t count) {
    m_pool.run(count, [&](size_t i, int worker) { compressOne(blocks[i], worker); });
}

void BlockCompressor::compressOne(StoredBlock& block, int worker) {
    block.compressed = false;
    auto* c = static_cast<libdeflate_compressor*>(m_compressors[size_t(worker)]);
    if (!c || block.plainSize == 0) return;
    // Output longer than the piece is of no use: room for one byte less than the piece.
    block.stored.resize(block.plainSize);
    // libdeflate returns 0 when the stream does not fit the limit. A 1-byte piece has room for 0
    // bytes, so it always stays plain.
    const size_t produced = libdeflate_zlib_compress(c, block.plain, block.plainSize,
                                                     block.stored.data(), block.plainSize - 1);
    if (produced > 0) {
        block.stored.resize(produced);
        block.compressed = true;
    }
}

bool inflateBlock(const uint8_t* data, size_t n, uint8_t* out, size_t plainLength) {
    // One decompressor per thread, allocated once. Without a count of bytes out, libdeflate
    // fails a stream that gives fewer or more than `plainLength` bytes.
    thread_local std::unique_ptr<libdeflate_decompressor, void (*)(libdeflate_decompressor*)>
        inflater(libdeflate_alloc_decompressor(), libdeflate_free_decompressor);
    // A thread whose decompressor could not be allocated fails every block.
    return inflater && libdeflate_zlib_decompress(inflater.get(), data, n, out, plainLength,
                                                  nullptr) == LIBDEFLATE_SUCCESS;
}

}  // namespace tolvenix::archive
