#pragma once

#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Seeks a text key on the cursor's active tag: the fields of the key are given already padded
// to their widths. Exact finds only the whole key; Partial the first key beginning with it.
db::Result<bool> SeekText(db::Cursor& cursor, std::string_view key, bool partial = false);

// A field value padded with blanks (or cut) to the field's width, for building keys.
std::string PaddedField(db::Cursor& cursor, std::string_view field, std::string_view value);

}  // namespace tolvenix
