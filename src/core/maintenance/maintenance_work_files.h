#pragma once

#include <QString>
#include <QStringList>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The "REBUILD" work set of the maintenance runs: the old data of the table being rebuilt,
// packed or converted. It is the only copy of that data while a run works, so it is never
// deleted blindly: a leftover set is moved aside, and a set is deleted only after its data has
// been copied in full. Functions that take a file system make their changes through it (the
// practice's own, which tests can watch or cut short); the others go to the disk itself.
namespace WorkFiles {

// The work set's base for a table of a practice: the table's folder + the practice prefix +
// "REBUILD", so two practices in one folder never touch each other's work files.
QString WorkBase(const QString& tablePath);

// A whole-table replacement (rebuild, pack, reindex) that survives a crash at any point: the
// old set moves to the work base and the new one is built under the table's own name, with a
// marker (work base + ".run", renamed ".done" once the new set is complete) naming the table.
// The next opening of the practice undoes a run whose new set was not complete and finishes one
// whose new set was (SettleInterruptedRun).
// Two sync points a table: the marker with its folder before the old set moves, and the new
// set's files with the marker's rename at the completion; nothing in between is synced.
// Writes the marker (synced, naming the old set's files) before the old set moves. `keepOld`:
// the old set stays under the work name once the new one is complete (a conversion's originals)
// instead of being deleted.
db::Status BeginReplacement(const QString& work, const QString& tablePath, bool keepOld = false,
                            db::FileSystem& fs = db::FileSystem::posix());
// The new set is complete: its files synced, and those of `alsoChanged` (other tables, by any
// of their files, that the new set's rules on post wrote in place), then the marker renamed and
// the folder synced.
db::Status CompleteReplacement(const QString& work, const QString& tablePath,
                               db::FileSystem& fs = db::FileSystem::posix(),
                               const QStringList& alsoChanged = {});
// Puts the old set back in place of the new one and drops the marker.
db::Status UndoReplacement(const QString& work, const QString& tablePath,
                           db::FileSystem& fs = db::FileSystem::posix());
// Deletes the old set (unless it is kept) and then the marker, without a sync (SyncFolder).
db::Status FinishReplacement(const QString& work, db::FileSystem& fs = db::FileSystem::posix());
// Ends a completed replacement with its old set left under the work name: the marker goes (and
// the folder is synced), so no opening finishes the run by deleting it; the next run moves the
// set aside as a leftover.
db::Status KeepOldSet(const QString& work, db::FileSystem& fs = db::FileSystem::posix());
// Syncs the folder of `tablePath` once a run's replacements are finished, so their finishes
// last (until then a crash makes the next opening finish them again).
db::Status SyncFolder(const QString& tablePath, db::FileSystem& fs = db::FileSystem::posix());
// Settles every interrupted run (maintenance or conversion) of the practice whose tables start
// with `prefix` in `dataDir`: the message to show (undone or finished), empty when there was
// none. Only under the opening's SettlingHold: a live run rewrites these very files.
db::Result<QString> SettleInterruptedRun(const QString& dataDir, const QString& prefix);
// Whether a run of that practice left a marker for SettleInterruptedRun.
bool InterruptedRunLeft(const QString& dataDir, const QString& prefix);
// The file names of the tables whose interrupted replacement is complete by its mark (".done"),
// before SettleInterruptedRun finishes them.
QStringList CompletedRunTables(const QString& dataDir, const QString& prefix);
// The old data files of table `tableFileName` that runs of that practice moved aside under a
// marker: where a live run that moves the table holds it.
QStringList MovedAsideTables(const QString& dataDir, const QString& prefix,
                             const QString& tableFileName);
// The same for one work base.
db::Result<QString> SettleWorkSet(const QString& work,
                                  db::FileSystem& fs = db::FileSystem::posix());

// The balance reset a practice is owed: a marker (work base + ".bal") written and synced before
// a rebuild of the bill lines or a balance reset changes anything, and removed once the totals
// are reset; one a killed run left is found by the next opening, which says so and resets the
// balances (so the totals are never left half recomputed). `tablePath`: any table of the
// practice. Whoever clears it has synced every file the reset changed.
db::Status MarkResetOwed(const QString& tablePath, db::FileSystem& fs = db::FileSystem::posix());
db::Status ClearResetOwed(const QString& tablePath, db::FileSystem& fs = db::FileSystem::posix());
// Syncs every file of the tables at `tablePaths`, so that their changes in place last.
db::Status SyncTables(const QStringList& tablePaths, db::FileSystem& fs = db::FileSystem::posix());
bool ResetOwed(const QString& tablePath);
// A reset owed that ended without being done (refused, failed) stays owed, and its marker says
// so: the next opening tells a reset still owed from one a kill interrupted. Nothing to do
// when no reset is owed.
db::Status NoteResetUnfinished(const QString& tablePath,
                               db::FileSystem& fs = db::FileSystem::posix());
bool ResetLeftUnfinished(const QString& tablePath);

// Whether table file `dbfPath`, where a conversion finds it, is still one to convert: no CDX of
// ours stands beside it, and no originals an earlier conversion kept of it (".DBASE").
bool IsDBaseTable(const QString& dbfPath);
// Whether any table of the practice in `dataDir` with `prefix` is still of the older dBase set
// (an MDX without our CDX): a conversion is due, or was left half done.
bool DBaseTablesLeft(const QString& dataDir, const QString& prefix);

// Every extension a table of ours or of the older dBase set may have.
const QStringList& TableExtensions();

// The files of `base` (a path without extension) that exist, any letter case.
QStringList ExistingFiles(const QString& base, db::FileSystem& fs = db::FileSystem::posix());

// Renames every file of `base` to `newBase` with the same, lower-case extension. Refuses
// (Exists) when any target file exists; when one rename fails the ones already done are put
// back, so the set is never left half renamed.
db::Status RenameSet(const QString& base, const QString& newBase,
                     db::FileSystem& fs = db::FileSystem::posix());

// The name MoveAside would give a set now: base + suffix (+ n from 2 when that is taken).
db::Result<QString> FreeAsideName(const QString& base, const QString& suffix,
                                  db::FileSystem& fs = db::FileSystem::posix());
// Moves a set aside to base + suffix (+ n from 2 when that is taken) and gives the new base.
db::Result<QString> MoveAside(const QString& base, const QString& suffix = QStringLiteral(".OLD"),
                              db::FileSystem& fs = db::FileSystem::posix());

// Deletes every file of `base`.
db::Status DeleteSet(const QString& base, db::FileSystem& fs = db::FileSystem::posix());

// "DATA02" of "/dir/DATA02.dbf".
QString BaseOf(const QString& dbfPath);
QString FileNameOf(const QString& path);

}  // namespace WorkFiles

}  // namespace tolvenix
