#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// How the bound controls and grids show a field of the current row as text and store typed
// text back. Dates show as "m/d/yyyy"; a date edit's empty text (EmptyDateText) stands for the
// blank date.

// The field's value as shown in a grid or an unmasked edit: text without trailing blanks,
// numbers as stored, dates "m/d/yyyy", blank for an empty date, logicals "T"/"F", memo text.
QString fieldText(db::Cursor& cursor, int field);
// The named field's fieldText without the blanks around it; empty when the row has no such field.
QString trimmedFieldText(db::Cursor& cursor, std::string_view name);

// A quantity (units) as a person writes it: its decimals without trailing zeros ("1", "1.5",
// "0.125"), not the field's five stored places.
QString quantityText(double value);

// A date (Julian day, 0 = blank) as "m/d/yyyy", empty when blank.
QString dateText(int32_t julian);

// Reads a short date text (readShortDate) that carries its year, as a date edit's text
// always does. Gives the Julian day, 0 for a blank text (or EmptyDateText), and an Invalid
// status with "'<text>' is not a valid date" when it is no date.
db::Result<int32_t> readDateText(const QString& text);

// Stores typed text into a field of the row in edit or insert: blank text blanks the field;
// dates through readDateText; numbers by the rule for typed numbers (ReadTypedNumber), with no
// more decimals than the field keeps, else an Invalid status with the message naming the text;
// logicals take T/Y as true.
db::Status setFieldFromText(db::Cursor& cursor, int field, const QString& text);

// A one-character yes/no field counts as yes only when it holds "Y"; "N", a blank or anything
// else reads as no (the value the rules on post normalise it to).
bool isYes(const QString& text);

}  // namespace tolvenix
