#pragma once

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Copies one field's value from the source's current row into the destination's row in edit
// or insert, converting by the destination's type: a blank source blanks the destination, so
// an empty date or number stays empty; a source number whose bytes are not one is told.
db::Status CopyFieldValue(db::Cursor& destination, int destinationField, db::Cursor& source,
                          int sourceField);

}  // namespace tolvenix
