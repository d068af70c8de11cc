#include "billing/reports/report_formats.h"

#include <QDate>
#include <QLocale>
#include <cmath>

#include "core/text/decimal_text.h"
#include "core/text/money.h"

namespace tolvenix {

QString FormatCurrency(double amount) {
    const double cents = RoundMoney(amount);
    QString digits = FormatDecimal(std::fabs(cents), 2);
    const int point = int(digits.indexOf('.'));
    for (int i = point - 3; i > 0; i -= 3) digits.insert(i, ',');
    return cents < 0 ? QStringLiteral("($%1)").arg(digits) : QStringLiteral("$%1").arg(digits);
}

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
