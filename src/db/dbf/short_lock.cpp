#include "dbf/short_lock.h"

#include <chrono>
#include <thread>

namespace tolvenix::db {

Status lockBriefly(File& file, uint64_t offset, uint64_t length) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    for (;;) {
        Status s = file.lockRange(offset, length, LockMode::Exclusive);
        if (s.kind() != ErrorKind::Locked || std::chrono::steady_clock::now() > deadline) return s;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void releaseLock(File& file, uint64_t offset, uint64_t length) {
    // Releasing a range this descriptor holds cannot be refused; one not held is no matter.
    (void)file.unlockRange(offset, length);
}

}  // namespace tolvenix::db
