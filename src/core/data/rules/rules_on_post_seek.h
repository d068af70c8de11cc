#pragma once

#include <cstdint>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix::rules_detail {

// Puts `cursor` on index tag `tag` and moves it to the visible row whose key is exactly the
// given code (padded with blanks to the key's width) or number. Gives that row's record
// number, 0 when no visible row has the key.
db::Result<uint32_t> FindByText(db::Cursor& cursor, const char* tag, std::string_view key);
db::Result<uint32_t> FindByNumber(db::Cursor& cursor, const char* tag, double key);

// Whether any row of the cursor's table, visible to the cursor or not (filtered out, outside
// its range), has the number as its key on `tag`; looked up through a private cursor.
db::Result<bool> NumberKeyOnFile(db::Cursor& cursor, const char* tag, double key);

}  // namespace tolvenix::rules_detail
