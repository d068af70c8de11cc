#pragma once

#include <cstddef>

namespace tolvenix::db {

// The large arrays an index build sorts in are kept, once freed, for the next build while a
// hold lives: a run that builds the tags of one table after another then reuses memory already
// faulted in instead of clearing fresh pages for each. When the last hold ends, every kept
// array goes back to the system; without a hold, none is kept.
class BulkMemoryHold {
public:
    BulkMemoryHold();
    ~BulkMemoryHold();
    BulkMemoryHold(const BulkMemoryHold&) = delete;
    BulkMemoryHold& operator=(const BulkMemoryHold&) = delete;
};

// The bytes kept for the next build now.
size_t keptBulkMemoryBytes();

}  // namespace tolvenix::db
