#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The order a seek leaves the cursor in: the tag sought on (the shared components stay on it,
// as the rules on post leave them), or the cursor's own tag again, on the row found.
enum class OrderAfterSeek { Sought, Kept };

// Seeks one row by its key on tag `tag` ("": the cursor's active tag) and tells a failure of the
// search from a key that is not there: the answer is whether a row was found, or the failure of
// the search itself (a damaged index is not a row that is missing). Unless found, the cursor's
// position is not to be relied on. A blank text key finds nothing. A table without `tag` (the
// work tables of the repair runs are opened without their index) is searched row by row on the
// field of that name, trimmed text or number.
db::Result<bool> SeekKey(db::Cursor& cursor, std::string_view tag, const db::IndexKey& key,
                         OrderAfterSeek after = OrderAfterSeek::Sought,
                         db::SeekMode mode = db::SeekMode::Exact);

// One past the numeric `field` of the last row in the cursor's order (its range included): the
// next bill or item number, 1 when there is no row. A failed read is the failure, never 1 (a
// number in use).
db::Result<double> NumberAfterLast(db::Cursor& cursor, std::string_view field);
// The failure for a number after the last that is already on file (`what`, as "bill 12"): the
// index did not lead to its last row, so it is damaged.
db::Status NumberAfterLastTaken(db::Cursor& cursor, const QString& what);
// Nothing on `tag` of `cursor` has `key`, the number a step is about to use; one found there is
// NumberAfterLastTaken.
db::Status NumberIsFree(db::Cursor& cursor, const char* tag, const db::IndexKey& key,
                        const QString& what);

// Whether the table holds no row the cursor can show, known from the file (its record count, and
// when it counts rows but the cursor stands on none, a first() that succeeds), never from a
// cursor left on no row by a failed read: a table is seeded only when this answers true. May
// move the cursor to its first row when it stands on none.
db::Result<bool> HoldsNoRow(db::Cursor& cursor);

// A typed or stored value as a text key, without the blanks around it.
db::IndexKey TextKey(const QString& value);

// A field value padded with blanks (or cut) to the field's width, for building keys.
std::string PaddedField(db::Cursor& cursor, std::string_view field, std::string_view value);

}  // namespace tolvenix
