#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

using FileMoves = std::vector<std::pair<std::string, std::string>>;  // from, to

// A set of complete new files that take the place of old ones all together or not at all, over
// one table or several (a restore, a pass over several tables).
//
// The journal (every rename, and every file of the old set that goes with it, each named
// relative to the journal's own folder, so any workstation settles it wherever it mounts that
// folder) is written and synced to each of `journals` before the first rename; the renames follow,
// the journals go last. Whoever next finds a journal settles the set: when every copy is whole, no
// rename can be missing from a copy and the renames are finished (each is done or still to do);
// when a copy is missing or cut short, either the writer died before its first rename or the set
// was finished and its copies were being removed, and the new files still beside are deleted. So
// every crash point leaves the complete old set or the complete new one.
//
// Each journal lies where an opening looks for it: a table's own (journalOf) for each table the
// set touches, so that opening any of them settles the whole set first.
struct SwapSet {
    FileMoves moves;                   // new file (synced) -> the file it replaces
    std::vector<std::string> removals;  // files of the old set that go with it
    std::vector<std::string> journals;
};

// The base name (folder + table name + "~pack") of the new files a whole-table replacement
// (pack, rewrite, restore) writes beside the table's own before they take its place; with the
// extension of each file.
std::string replacementBase(const std::string& dbfPath);
// The swap journal a table's opening settles (replacementBase + ".swp").
std::string journalOf(const std::string& tablePath);

// Whether a file name (no folder) is one the engine writes beside a table for its own use and
// an opening may settle or delete: a replacement's new files and journal (table + "~pack"), a
// copy an earlier restore left (".restoring"), a post journal (".tjl"). Any letter case. No
// export or restore may write a file of such a name.
bool isEngineFileName(std::string_view fileName);

// Syncs the file at `path` (a new file of a replacement, written through another handle).
Status syncPath(FileSystem& fs, const std::string& path);

// Puts the set in place. A failure before the first rename leaves the old set and deletes the
// journals (the new files stay for the caller); a failure after it leaves the journals, for the
// next opening to finish.
Status swapInFiles(FileSystem& fs, const SwapSet& set);
// Settles an interrupted set whose journal is `journal`; *finished tells whether it was put in
// place (false also when there was none).
Status finishInterruptedSwap(FileSystem& fs, const std::string& journal, bool* finished = nullptr);

}  // namespace tolvenix::db
