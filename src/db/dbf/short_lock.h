#pragma once

#include <cstdint>

#include "tolvenix/db/file_system.h"

namespace tolvenix::db {

// Locks that other programs hold only for the few writes of an append or a memo allocation
// (header byte, memo allocation bytes) are retried for a short while before giving up.
Status lockBriefly(File& file, uint64_t offset, uint64_t length);

// Gives a byte-range lock back. Its answer is not the caller's to act on: only a descriptor
// that is gone refuses a release, and its locks went with it.
void releaseLock(File& file, uint64_t offset, uint64_t length);

}  // namespace tolvenix::db
