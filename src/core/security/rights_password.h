#pragma once

#include <QString>

namespace tolvenix {

// Employee passwords are kept as a salted one-way hash, never in a form that can be read back.
// Both sides are compared upper-cased and trimmed, as they are typed.

// The 10 characters stored for a password: PBKDF2-SHA256 of the upper-cased, trimmed password,
// salted with the upper-cased, trimmed employee code, cut to 60 bits in URL-safe base64.
QString HashEmployeePassword(const QString& employeeCode, const QString& password);

// The password as it is compared: trimmed and upper-cased.
QString NormalizedPassword(const QString& typed);

}  // namespace tolvenix
