#pragma once

#include <QString>

namespace tolvenix {

// The number formats of the financial reports.

// "%6.2f": counts, right-aligned in six characters.
QString FormatCount(double count);
// "%.3f": the journal's units.
QString FormatUnits(double units);
// "%6.2f%%": percentages.
QString FormatPercent(double percent);
// The long date of report headings, "March 9, 2026".
QString LongDateText(int32_t julian);

}  // namespace tolvenix
