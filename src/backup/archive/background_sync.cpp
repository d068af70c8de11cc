/*
 * Syncs each handed-over file on one of its own threads, then closes it, and keeps its status at
 * the place it had in arrival order. `add` queues a file and wakes a worker, and `finish` blocks
 * until the finished count reaches the added count, then hands back the statuses and resets both
 * counts for the next round. The destructor sets `m_stop`, and a worker exits only once the queue
 * is empty.
 */
#include "backup/archive/background_sync.h"

#include <utility>

namespace tolvenix::archive {

BackgroundSync::BackgroundSync(int threads) {
    for (int i = 0; i < threads; ++i) m_threads.emplace_back([this] { work(); });
}

BackgroundSync::~BackgroundSync() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    for (auto& t : m_threads) t.join();
}

void BackgroundSync::add(std::unique_ptr<db::File> file) {
    {
        std::lock_guard lock(m_mutex);
        // The place is the count before this add, so it indexes `m_results` in arrival order.
        // Resizing here, under the lock, gives the worker a slot to fill.
        m_queue.emplace_back(m_added++, std::move(file));
        m_results.resize(m_added);
    }
    m_wake.notify_one();
}

std::vector<db::Status> BackgroundSync::finish() {
    std::unique_lock lock(m_mutex);
    // With nothing added, both counts are zero and this returns an empty vector at once.
    m_done.wait(lock, [this] { return m_finished == m_added; });
    m_added = m_finished = 0;
    return std::exchange(m_results, {});
}

void BackgroundSync::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // What was handed over is synced before the thread ends.
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        // Reached only when stopping with nothing left, so files queued before destruction are
        // still synced.
        if (m_queue.empty()) return;
        auto [place, file] = std::move(m_queue.front());
        m_queue.pop_front();
        // The sync runs without the mutex, so `add` and the other workers are not held up by a
        // slow disk.
        lock.unlock();
        db::Status status = file->sync();
        // The file is closed before its result counts as finished, so `finish` returns only after
        // every file is closed.
        file.reset();
        lock.lock();
        m_results[place] = std::move(status);
        if (++m_finished == m_added) m_done.notify_all();
    }
}

}  // namespace tolvenix::archive
