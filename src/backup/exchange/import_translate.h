#pragma once

#include <QString>
#include <cstdint>

#include "tolvenix/db/status.h"

namespace tolvenix {

// How an imported value is read into a field of the target, by the field's kind and name.

// A foreign program's code for a character (or small number) field, translated by the field's
// name (compared upper-cased; values compared exactly): relationships (…GREL), guarantor types
// (CLIENTTYPE, …GTYPE), insurance types (INS…TYPE) and telephone numbers (PHONE…, FAX; not
// PHONE_EXT). Any other field takes the value unchanged.
QString TranslateImportValue(const QString& fieldName, const QString& value);

// The value in the form of a telephone edit: "(", ")" and "-" removed, the rest right-aligned in
// 10 characters (only the first 10 kept when longer), then "(123)456-7890"; blanks inside stay.
QString TelephoneForm(const QString& value);

inline const QString kImportInvalidDateMessage = QStringLiteral("%1 is not a valid date");

// A date column: a whole number of 1 or more is YYYYMMDD (blank when it is no date); any other
// value of 8 characters or more, trimmed, is a date in the short date format (an error when it
// is none, kImportInvalidDateMessage); a shorter one is blank. The Julian day, 0 for blank.
db::Result<int32_t> ImportDate(const QString& value);

// A logical column: true when the first character is T or Y in either case.
bool ImportLogical(const QString& value);

}  // namespace tolvenix
