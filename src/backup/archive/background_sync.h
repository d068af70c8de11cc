#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::archive {

// Syncs files on threads of its own as they are handed over, so the disk writes out the restored
// files while the next is being inflated; several at once, as many small files each wait mostly
// for the disk. Each file is closed once synced.
class BackgroundSync {
public:
    explicit BackgroundSync(int threads);
    ~BackgroundSync();
    BackgroundSync(const BackgroundSync&) = delete;
    BackgroundSync& operator=(const BackgroundSync&) = delete;

    void add(std::unique_ptr<db::File> file);
    // Waits for every file handed over; their results in the order they came. Starts afresh.
    std::vector<db::Status> finish();

private:
    void work();

    std::mutex m_mutex;
    std::condition_variable m_wake, m_done;
    std::deque<std::pair<size_t, std::unique_ptr<db::File>>> m_queue;  // with its place
    std::vector<db::Status> m_results;
    size_t m_added = 0, m_finished = 0;
    bool m_stop = false;
    std::vector<std::thread> m_threads;
};

}  // namespace tolvenix::archive
