#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Look-ups of the maintenance runs on the shared components. Each moves the cursor to the
// first visible row whose field equals the value (text compared without trailing blanks) and
// says whether there is one; the cursor's position is unspecified when there is none.
bool FindText(db::Cursor& cursor, const char* field, const QString& value);
bool FindNumber(db::Cursor& cursor, const char* field, double value);

// Trimmed text of a field of the current row.
QString Text(db::Cursor& cursor, const char* field);

}  // namespace tolvenix
