#pragma once

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The cheap proofs of a table's files as the practice opens, beyond what opening the table
// proves itself (its header against its length, the index's header, tag headers and root
// pages, the tags' expressions against the table): the memo file's header against its length.
// Reads no rows and no values, so the opening stays as quick on a large practice as a small
// one. Damage is Corrupt or IndexCorrupt, for the opening's repair road.
db::Status CheckOpenedTableFiles(db::Cursor& table);

}  // namespace tolvenix
