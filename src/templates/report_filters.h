#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Filter operators as the print window's operator box numbers them.
enum ReportFilterOp { kFilterNone = -1, kFilterEqual, kFilterNotEqual, kFilterLess, kFilterGreater,
                      kFilterContains };

// One filter row of a run: the value is kept trimmed, upper-cased and cut to 20 characters.
struct ReportFilter {
    QString File;
    QString Field;
    int Op = kFilterNone;
    QString Value;
};
ReportFilter MakeReportFilter(const QString& file, const QString& field, int op,
                              const QString& value);

// Whether the current row's field passes the filter, by the field's type: text compared without
// regard to case (contains: the value anywhere in the field), numbers and dates as numbers with
// the comparison tolerance, a date value of up to five characters as a month and day of any year,
// a logical field equal to the value's truth whatever the operator. The value is compared as a
// typed value, never put into an expression.
bool FilterPasses(db::Cursor& cursor, int field, int op, const QString& value);

// The messages of a filter the run refuses.
inline const QString kFilterNoOperator = QStringLiteral("Choose an operator for filter %1.");
inline const QString kFilterNotInteger = QStringLiteral("'%1' is not a valid integer value");
inline const QString kFilterNotNumber = QStringLiteral("'%1' is not a valid floating point value");
inline const QString kFilterNotLogical = QStringLiteral("'%1' is not a valid boolean value");

// Whether the filter's value reads as FilterPasses reads it for the field's type: a date (a
// month and day when up to five characters), a whole or decimal number, a truth word; text takes
// anything, and an empty value stands for an empty field. An error with the value's message.
db::Status CheckFilterValue(const db::FieldDef& def, const QString& value);

}  // namespace tolvenix
