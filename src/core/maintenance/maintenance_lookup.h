#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Look-ups of the maintenance runs on the shared components: each switches the cursor to the
// tag (the shared components stay on it, as the rules on post leave them) and seeks the value
// exactly. A table without that tag is searched row by row. The cursor's position is
// not to be relied on when nothing is found.
bool FindText(db::Cursor& cursor, const char* tag, const QString& value);
bool FindNumber(db::Cursor& cursor, const char* tag, double value);

}  // namespace tolvenix
