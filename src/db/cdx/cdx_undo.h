#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tolvenix/db/file_system.h"

namespace tolvenix::db::cdx {

// The undo of a post's index changes, under the index's write lock. The file header (page 0)
// goes back last and keeps the post's in-progress mark: an undo cut short anywhere still shows
// the mark, so whoever reads or writes next finishes it instead of trusting a half undone index.
// The change counter only ever moves on, never back to a value another program may have seen
// together with the post's pages.
//
// Puts back the saved pages, cuts the file to its length before the post, then the header.
Status restoreSavedPages(File& file,
                         const std::vector<std::pair<uint32_t, std::vector<uint8_t>>>& pages,
                         uint64_t size);
// Once the post's journal is let go: clears the mark and moves the counter on.
Status clearUndoneMark(File& file);
// Whether the file carries a post's in-progress mark now (through its shared view, else one
// read); false when the file is too short to hold one.
Result<bool> postMarked(File& file);

}  // namespace tolvenix::db::cdx
