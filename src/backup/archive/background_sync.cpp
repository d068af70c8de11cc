#include "backup/archive/background_sync.h"

#include <utility>

namespace tolvenix::archive {

BackgroundSync::BackgroundSync() : m_thread([this] { work(); }) {}

BackgroundSync::~BackgroundSync() {
    {
        std::lock_guard lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void BackgroundSync::add(std::unique_ptr<db::File> file) {
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(std::move(file));
        ++m_added;
    }
    m_wake.notify_all();
}

std::vector<db::Status> BackgroundSync::finish() {
    std::unique_lock lock(m_mutex);
    m_done.wait(lock, [this] { return m_results.size() == m_added; });
    m_added = 0;
    return std::exchange(m_results, {});
}

void BackgroundSync::work() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        // What was handed over is synced before the thread ends.
        m_wake.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_queue.empty()) return;
        std::unique_ptr<db::File> file = std::move(m_queue.front());
        m_queue.pop_front();
        lock.unlock();
        db::Status status = file->sync();
        file.reset();
        lock.lock();
        m_results.push_back(std::move(status));
        m_done.notify_all();
    }
}

}  // namespace tolvenix::archive
