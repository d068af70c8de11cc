#pragma once

#include <QDate>
#include <QString>

namespace tolvenix {

// The functions the claim and statement readers allow around a term. A function that does not
// apply to the kind of value (DAY of an amount, CENTS of a date) gives an empty text.

// DAY, MONTH and YY as two digits, YEAR as four.
QString DateFunctionText(const QString& function, const QDate& date);

// DOLLARS: the whole part, cut toward zero. CENTS: the cents rounded half to even, of the
// absolute amount, or with the amount's sign when `centsKeepSign`.
QString AmountFunctionText(const QString& function, double amount, bool centsKeepSign);

}  // namespace tolvenix
