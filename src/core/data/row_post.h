#pragma once

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Ends a row's edit or insert: posts it when `s` (what its setters gave) is a success, else, or
// when the post fails, gives the change up. The error of the step or of the post.
db::Status PostOrCancel(db::Cursor& row, db::Status s);

}  // namespace tolvenix
