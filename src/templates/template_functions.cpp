/*
 * Gives the text of one template function for a date or an amount; an invalid date, or a function
 * name that does not apply to the kind of value, gives an empty string.
 */
#include "templates/template_functions.h"

#include <cmath>

namespace tolvenix {

QString DateFunctionText(const QString& function, const QDate& date) {
    if (!date.isValid()) return {};
    if (function == QLatin1String("DAY")) return QString::asprintf("%.2d", date.day());
    if (function == QLatin1String("MONTH")) return QString::asprintf("%.2d", date.month());
    if (function == QLatin1String("YEAR")) return QString::asprintf("%.4d", date.year());
    if (function == QLatin1String("YY")) return QString::asprintf("%.2d", date.year() % 100);
    return {};
}

QString AmountFunctionText(const QString& function, double amount, bool centsKeepSign) {
    if (function == QLatin1String("DOLLARS"))
        return QString::asprintf("%lld", static_cast<long long>(std::trunc(amount)));
    if (function == QLatin1String("CENTS")) {
        const double value = centsKeepSign ? amount : std::fabs(amount);
        // nearbyint rounds an exact half to the even neighbour; the remainder keeps the sign.
        const long long cents = static_cast<long long>(std::nearbyint(value * 100)) % 100;
        return QString::asprintf("%.2lld", cents);
    }
    return {};
}

}  // namespace tolvenix
