#pragma once

#include <cstdint>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::rules_detail {

// A failure when practice table `table` has its file but its shared cursor is closed (one that
// could not be opened again after a run): a rule that must write to it says so instead of
// passing it by. Success when it is open, or when the practice has no such file.
db::Status OpenForRule(const TFileForm& files, int table);

// Puts `cursor` on index tag `tag` and moves it to the visible row whose key is exactly the
// given code (padded with blanks to the key's width) or number. Gives that row's record
// number, 0 when no visible row has the key.
db::Result<uint32_t> FindByText(db::Cursor& cursor, const char* tag, std::string_view key);
db::Result<uint32_t> FindByNumber(db::Cursor& cursor, const char* tag, double key);

// Whether any row of the cursor's table, visible to the cursor or not (filtered out, outside
// its range), has the number as its key on `tag`; looked up through a private cursor.
db::Result<bool> NumberKeyOnFile(db::Cursor& cursor, const char* tag, double key);

}  // namespace tolvenix::rules_detail
