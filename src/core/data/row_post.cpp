/*
 * Posts the row only when its setters succeeded, otherwise cancels it.
 */
#include "core/data/row_post.h"

namespace tolvenix {

db::Status PostOrCancel(db::Cursor& row, db::Status s) {
    if (s) s = row.post();
    if (!s) row.cancel();
    return s;
}

}  // namespace tolvenix
