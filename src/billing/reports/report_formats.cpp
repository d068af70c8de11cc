#include "billing/reports/report_formats.h"

#include <QDate>
#include <QLocale>

#include "core/text/decimal_text.h"

namespace tolvenix {

QString FormatCount(double count) {
    return FormatDecimal(count, 2).rightJustified(6, ' ');
}

QString FormatUnits(double units) {
    return FormatDecimal(units, 3);
}

QString FormatPercent(double percent) {
    return FormatCount(percent) + QLatin1Char('%');
}

QString LongDateText(int32_t julian) {
    // Julian day numbers of the engine are the astronomical ones QDate counts in.
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDate::fromJulianDay(julian), QStringLiteral("MMMM d, yyyy"));
}

}  // namespace tolvenix
