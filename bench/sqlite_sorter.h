#pragma once

// SQLite's sorter sized as our index builds: they hold every key of the index in memory, while
// SQLite by default writes a sorted run to a temporary file whenever its cache's worth of rows
// is gathered.

#include <sqlite3.h>

#include "bench_support.h"

namespace tolvenix::bench {

// The sorter gathers up to 512 MB (in pages of 4 KB) before it writes a run, so every index of
// these benchmarks is sorted in memory. Call before SQLite is first used.
inline void sortInMemoryLikeOurIndexBuilds() {
    constexpr unsigned kSorterPages = 131072;
    if (sqlite3_config(SQLITE_CONFIG_PMASZ, kSorterPages) != SQLITE_OK)
        die(QStringLiteral("SQLite's sorter size cannot be set"));
}

}  // namespace tolvenix::bench
