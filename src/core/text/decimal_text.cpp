/*
 * Fixed-point text of a double that rounds halves away from zero on the magnitude, then puts the
 * sign back.
 */
#include "core/text/decimal_text.h"

#include <cmath>
#include <limits>

namespace tolvenix {

QString FormatDecimal(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 15);
    const double scale = std::pow(10.0, decimals);
    double scaled = std::fabs(value) * scale;
    // Beyond whole numbers a double holds exactly, there is nothing left to round.
    if (!std::isfinite(scaled) || scaled >= 9.0e15) return QString::number(value, 'f', decimals);
    // 1.005 scaled by 100 is stored about 1.4e-14 below 100.5, inside a tolerance near 9e-14, so
    // it gives 101 units, "1.01"; 5 units with two decimals pads to "005", "0.05".
    const double half = std::floor(scaled) + 0.5;
    const double tolerance = 4 * std::numeric_limits<double>::epsilon() * std::fabs(half);
    const qint64 units =
        std::fabs(scaled - half) <= tolerance ? qint64(half + 0.5) : qint64(std::llround(scaled));
    QString digits = QString::number(units).rightJustified(decimals + 1, QLatin1Char('0'));
    if (decimals > 0) digits.insert(digits.size() - decimals, QLatin1Char('.'));
    return value < 0 && units != 0 ? QLatin1Char('-') + digits : digits;
}

}  // namespace tolvenix
