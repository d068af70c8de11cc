#pragma once

#include <QString>

#include "tolvenix/db/file_swap.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// Told by the opening that settles a restore a crash interrupted.
inline const QString kInterruptedRestoreUndoneMessage = QStringLiteral(
    "A restore of the data files was interrupted before its files were complete. The data "
    "files have been left as they were before the restore.");
inline const QString kInterruptedRestoreFinishedMessage = QStringLiteral(
    "A restore of the data files was interrupted after its files were complete. The restore "
    "has been finished: the restored files are in place.");

// A restore's swap set carries two marks beside the practice's tables, so that the next opening
// can tell that a restore was interrupted and which way its set was settled: the begun mark
// (prefix + "RESTORE.began") goes with the old files, and the done mark is a new file of the set
// (prefix + "RESTORE.new", put in place as prefix + "RESTORE.done") that comes with the restored
// ones. A restore that ends removes them itself.
namespace RestoreMarks {

// Writes the begun mark (synced) before a restore writes its first file, so that a kill at any
// point from there is told.
db::Status Begin(db::FileSystem& fs, const QString& dataDir, const QString& prefix);
// Writes both marks (synced) in `dataDir` and adds them to the set; on a failure nothing of
// them is left.
db::Status Add(db::FileSystem& fs, const QString& dataDir, const QString& prefix, db::SwapSet* set);
// Removes the marks, after a swap that put the set in place or renamed nothing of it; the
// first failure (the marks not removed stay).
db::Status Remove(db::FileSystem& fs, const QString& dataDir, const QString& prefix);
// Whether a restore left a mark in `dataDir`.
bool Left(db::FileSystem& fs, const QString& dataDir, const QString& prefix);
// For the opening, under its SettlingHold (a restore running elsewhere holds the practice), once
// the interrupted swaps of the practice's tables are settled: the message for a restore
// interrupted before or after its files were complete, empty when there was none; the marks go.
// A failure to remove the marks is the answer: left, they would give the message again.
db::Result<QString> SettleInterrupted(db::FileSystem& fs, const QString& dataDir,
                                      const QString& prefix);

}  // namespace RestoreMarks
}  // namespace tolvenix
