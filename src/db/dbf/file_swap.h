#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "tolvenix/db/file_system.h"
#include "tolvenix/db/status.h"

namespace tolvenix::db {

// Puts a set of complete new files in place of old ones by renames that a crash cannot leave
// half done: the list of renames is written (and synced) to a marker first, the renames follow,
// the marker goes last. Whoever finds the marker next finishes the renames (each is done or
// still to do), so every crash point leaves the complete old set or the complete new one.
// The new files must already be synced.
// The base name (folder + table name + "~pack") of the new files a whole-table replacement
// (pack, reindex) writes beside the table's own before they take its place.
std::string replacementBase(const std::string& dbfPath);

// The new files of a replacement are written in pieces of this many bytes.
constexpr size_t kWriteChunk = 1 << 20;

// Syncs the file at `path` (a new file of a replacement, written through another handle).
Status syncPath(FileSystem& fs, const std::string& path);

using FileMoves = std::vector<std::pair<std::string, std::string>>;  // from, to

Status swapInFiles(FileSystem& fs, const std::string& marker, const FileMoves& moves);
// Finishes an interrupted swap; *finished tells whether there was one.
Status finishInterruptedSwap(FileSystem& fs, const std::string& marker, bool* finished = nullptr);

}  // namespace tolvenix::db
