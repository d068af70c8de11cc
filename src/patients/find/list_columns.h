#pragma once

#include <QString>

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// LASTNAME + ", " + FIRSTNAME + " " + MIDDLE of the cursor's row, as the lists show names.
QString ListNameText(db::Cursor& row);

// The patient list's "Responsible Party" column: "(Self)" for "S"; the name of the responsible
// patient ("P") or guarantor ("G") found by code; blank when not on file or of another kind;
// the failure of the search otherwise (a damaged index is not a party that is missing).
db::Result<QString> PatientListClientName(TFileForm& files, db::Cursor& patient);

// The address list's "Phone" column: the home phone with " H" when it holds a number, else the
// work phone.
QString ContactListPhoneText(db::Cursor& contact);

}  // namespace tolvenix
