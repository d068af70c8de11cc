#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Look-ups of the maintenance runs and windows on the shared components: each switches the
// cursor to the tag (the shared components stay on it, as the rules on post leave them) and
// seeks the value exactly. A table without that tag is searched row by row. The answer is
// whether the row was found, or the failure of the search itself (a damaged index is not a
// row that is missing). The cursor's position is not to be relied on unless found.
db::Result<bool> LookupText(db::Cursor& cursor, const char* tag, const QString& value);
db::Result<bool> LookupNumber(db::Cursor& cursor, const char* tag, double value);

// For a caller that only shows or checks what it finds: a failed search is reported
// (ReportFailure: damage offers the repair) and then counts as not found.
bool FoundOrReported(const db::Result<bool>& answer);

// The same searches with a failure read as "not found": only for the repair runs, which read
// damaged files on purpose and account for what they could not read.
bool FindText(db::Cursor& cursor, const char* tag, const QString& value);
bool FindNumber(db::Cursor& cursor, const char* tag, double value);

}  // namespace tolvenix
