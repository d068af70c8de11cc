#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// How reports print field values.

// A field's display text: text without trailing blanks, numbers as stored, dates "m/d/yyyy"
// (blank when empty), logicals "True"/"False", memo text.
QString FieldDisplayText(db::Cursor& cursor, int field);

// "%m": the currency format of the regional settings, "$1,234.50" and "($1,234.50)".
QString MoneyDisplayText(double amount);

// A times field (HHMM) on the 12-hour clock as the program shows times: "1:05 pm", "12:45 am".
QString TimeDisplayText(int hhmm);

// A cell of a column report: empty for no file or a join that found nothing; amounts empty when
// below 0.000001 in size, "INVOICE" as a whole number, other real numbers "%.2f", currency "%m";
// "TIME" of a whole-number type as a time; every other field its display text.
QString ColumnCellText(db::Cursor* cursor, int field, bool empty);

}  // namespace tolvenix
