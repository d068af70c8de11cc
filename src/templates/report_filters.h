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

}  // namespace tolvenix
