#pragma once

#include <QString>

namespace tolvenix {

// The number formats of the financial reports.

// "%m": the currency format of the regional settings (United States): "$1,234.50", negative
// amounts in parentheses "($1,234.50)"; the amount is rounded to cents first.
QString FormatCurrency(double amount);
// "%6.2f": counts, right-aligned in six characters.
QString FormatCount(double count);
// "%.3f": the journal's units.
QString FormatUnits(double units);
// "%6.2f%%": percentages.
QString FormatPercent(double percent);
// The long date of report headings, "March 9, 2026".
QString LongDateText(int32_t julian);

}  // namespace tolvenix
