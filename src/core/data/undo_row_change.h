#pragma once

#include <cstdint>
#include <string>

#include "tolvenix/db/field.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// Takes a post's change of a row (`before` to `after`, whole rows of `layout`) out of `row`, the
// row as it is now, keeping what another program changed in it since. A running total the post
// changed loses what the post added to it, so an amount another program then added stays (and
// a balance flag follows the balance); any other field the post changed gets its old bytes back
// where it still holds the post's, and keeps the other program's value where it does not (the
// last value set, as of a last payment or a counter); a field the post left alone, and the
// delete mark, stay as they are. A row that still holds all the post wrote gets exactly its old
// bytes. A total that holds no number, or that cannot hold the result, is damage told with
// `where` (naming the row), and `row` is left as it was.
db::Status UndoRowChange(const db::RecordLayout& layout, const uint8_t* before,
                         const uint8_t* after, uint8_t* row, const std::string& where);

}  // namespace tolvenix
