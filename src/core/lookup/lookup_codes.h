#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kLookupListCaption = QStringLiteral("Code Lookup");
inline const QString kEditLookupCaption = QStringLiteral("Edit Lookup Code");
inline const QString kEmptyLookupCodeMessage = QStringLiteral("Please enter a code.");

// The one character a look-up type is held, matched and stored as: TYPE has one character, so
// "18" shares the list of "1" and "21" the list of "2".
QString LookupStoredType(const QString& type);

// The pick list's caption for a type as the caller gives it.
QString LookupListTitle(const QString& type);

// Limits a cursor on the Lookup table (tag KEY) to the codes of one type.
db::Status SetLookupTypeRange(db::Cursor& lookup, const QString& type);

// Writes one code into the row being edited or inserted: the stored type, the code and the
// description trimmed. An empty code is refused (nothing is written).
db::Status StoreLookupCode(db::Cursor& lookup, const QString& type, const QString& code,
                           const QString& description);

}  // namespace tolvenix
