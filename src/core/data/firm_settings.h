#pragma once

#include <functional>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;

// The shared practice record's cursor, on the practice's row: nullptr when the practice has no
// record (or its component is closed); the failure of the read otherwise, never taken for a
// practice without settings.
db::Result<db::Cursor*> PracticeRecord(TFileForm& files);

// Keeps settings a window remembers in the practice record: `set` changes the row in edit,
// then it is posted. A failure is told and the change given up; a practice without its record
// keeps nothing. True when the settings were stored.
bool StoreFirmSettings(TFileForm& files, const std::function<db::Status(db::Cursor&)>& set);

}  // namespace tolvenix
