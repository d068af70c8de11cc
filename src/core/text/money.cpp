#include "core/text/money.h"

#include <cmath>
#include <limits>

namespace tolvenix {

double RoundMoney(double x) {
    double scaled = x * 100.0;
    const double half = std::floor(scaled) + 0.5;
    const double tolerance = 4 * std::numeric_limits<double>::epsilon() * std::fabs(half);
    if (std::fabs(scaled - half) <= tolerance) scaled = half;
    // nearbyint breaks the tie to even in the default rounding mode, which the program never
    // changes; adding +0.0 turns a negative zero into zero.
    return std::nearbyint(scaled) / 100.0 + 0.0;
}

bool IsZeroMoney(double x) {
    return std::fabs(x) <= 0.001;
}

int MoneySign(double x) {
    if (IsZeroMoney(x)) return 0;
    return x < 0 ? -1 : 1;
}

bool IsZeroRate(double x) {
    return std::fabs(x) <= 0.0001;
}

}  // namespace tolvenix
