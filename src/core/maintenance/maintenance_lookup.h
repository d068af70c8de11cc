#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Look-ups (SeekKey on the tag, the cursor left on it) with a failure read as "not found": only
// for the repair runs, which read damaged files on purpose and account for what they could not
// read.
bool FindText(db::Cursor& cursor, const char* tag, const QString& value);
bool FindNumber(db::Cursor& cursor, const char* tag, double value);

}  // namespace tolvenix
