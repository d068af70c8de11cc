#include "backup/archive/block_codec.h"

#include <zlib.h>

namespace tolvenix::archive {

WorkerPool::WorkerPool(int threads) {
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
        ++m_generation;
    }
    m_wake.notify_all();
    drain(0);
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_finished == m_count; });
    m_job = nullptr;
}

void WorkerPool::drain(int worker) {
    std::unique_lock lock(m_mutex);
    while (m_job && m_next < m_count) {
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

BlockCompressor::BlockCompressor(int level, int threads) : m_level(level), m_pool(threads) {
    for (int i = 0; i < m_pool.size(); ++i) {
        auto* z = new z_stream{};
        if (deflateInit2(z, level, Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
            delete z;
            z = nullptr;
        }
        m_streams.push_back(z);
    }
}

BlockCompressor::~BlockCompressor() {
    for (void* s : m_streams) {
        if (!s) continue;
        deflateEnd(static_cast<z_stream*>(s));
        delete static_cast<z_stream*>(s);
    }
}

void BlockCompressor::compress(StoredBlock* blocks, size_t count) {
    m_pool.run(count, [&](size_t i, int worker) { compressOne(blocks[i], worker); });
}

void BlockCompressor::compressOne(StoredBlock& block, int worker) {
    block.compressed = false;
    auto* z = static_cast<z_stream*>(m_streams[size_t(worker)]);
    if (!z || block.plainSize == 0) return;
    // Output longer than the piece is of no use: room for one byte less than the piece.
    block.stored.resize(block.plainSize);
    z->next_in = const_cast<Bytef*>(block.plain);
    z->avail_in = uInt(block.plainSize);
    z->next_out = block.stored.data();
    z->avail_out = uInt(block.plainSize - 1);
    const int rc = deflate(z, Z_FINISH);
    const size_t produced = block.plainSize - 1 - z->avail_out;
    deflateReset(z);
    if (rc == Z_STREAM_END && produced < block.plainSize) {
        block.stored.resize(produced);
        block.compressed = true;
    }
}

namespace {

// One inflate state per thread, reset for each block: its window is allocated once, not once
// per block.
struct Inflater {
    z_stream z{};
    bool ready = inflateInit(&z) == Z_OK;
    ~Inflater() {
        if (ready) inflateEnd(&z);
    }
};

}  // namespace

bool inflateBlock(const uint8_t* data, size_t n, uint8_t* out, size_t plainLength) {
    thread_local Inflater inflater;
    if (!inflater.ready || inflateReset(&inflater.z) != Z_OK) return false;
    z_stream& z = inflater.z;
    z.next_in = const_cast<Bytef*>(data);
    z.avail_in = uInt(n);
    uint8_t spare;
    z.next_out = out;
    z.avail_out = uInt(plainLength);
    int rc = inflate(&z, Z_FINISH);
    bool ok = rc == Z_STREAM_END && z.avail_out == 0;
    if (rc == Z_BUF_ERROR && z.avail_out == 0) {
        // The output is full: the stream must end right here, with no byte more.
        z.next_out = &spare;
        z.avail_out = 1;
        rc = inflate(&z, Z_FINISH);
        ok = rc == Z_STREAM_END && z.avail_out == 1;
    }
    return ok;
}

}  // namespace tolvenix::archive
