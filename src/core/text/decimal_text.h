#pragma once

#include <QString>

namespace tolvenix {

// A number as text with `decimals` digits after the point, rounded half away from zero on the
// decimal value it stands for: 0.125 with two decimals is "0.13" and -0.125 is "-0.13", although
// the nearest doubles lie just below the half. A scaled value within four units in the last place
// of a half counts as that half, as in RoundMoney. Negative zero prints as "0".
QString FormatDecimal(double value, int decimals);

}  // namespace tolvenix
