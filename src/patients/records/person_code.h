#pragma once

#include <QString>

#include "core/data/file_form.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The file an automatic code is made for: patients follow "Auto Number Patients", contacts
// (guarantors, addresses, insurance companies) "Auto Number Addresses".
enum class PersonFile { Patients, Contacts };

// The automatic code of a new patient or contact, or an empty code when the file's auto-number
// option is off or every candidate is taken. When the greatest codes of both files read as
// numbers above 0, the next free number after the greater ("%06d"); otherwise the first free
// code of the name's first five letters (blanks removed, upper case, padded with "0") and a
// five-digit count. Codes in use anywhere, hidden rows included, are never given.
db::Result<QString> NewPersonCode(TFileForm& files, const QString& name, PersonFile file);

// The code "&New" proposes for a patient when "Auto Number Patients" is on: the next free number
// after the greater of the greatest patient and contact codes read as numbers; empty when the
// option is off or the greatest patient code is no number above 0.
db::Result<QString> ProposePatientCode(TFileForm& files);

}  // namespace tolvenix
