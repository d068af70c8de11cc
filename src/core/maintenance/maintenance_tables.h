#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// How a maintenance run opens a practice table through its shared component.
struct SharedOpen {
    db::AccessMode mode = db::AccessMode::Shared;
    // The component's default index and filter; off gives the physical order, no filter.
    bool defaultOrder = true;
    // Open the data file even when its index is missing or damaged (the run rebuilds it).
    bool ignoreIndex = false;
};

// What the maintenance runs and the balance reset need of the data module: the shared
// components of the 26 practice tables (with their rules on post) and the file services of
// the data dictionary. The data module provides the production implementation.
class PracticeTables {
public:
    virtual ~PracticeTables() = default;

    // DataDir + DataPrefix + the number as two digits + ".dbf".
    virtual QString tableFile(int table) const = 0;
    // The shared component of a table, nullptr while it is closed.
    virtual db::Cursor* cursor(int table) = 0;
    bool isOpen(int table) { return cursor(table) != nullptr; }
    // Opens the shared component (closing it first when open); the rules on post apply to
    // every row written through it.
    virtual db::Status open(int table, const SharedOpen& how) = 0;
    virtual void close(int table) = 0;

    // Creates a missing table and the missing tags of its index from the data dictionary.
    virtual db::Status createTableAndIndexes(int table) = 0;
    // The file system the shared components open through; the runs' own cursors use it too.
    virtual db::FileSystem& fileSystem() { return db::FileSystem::posix(); }
};

}  // namespace tolvenix
