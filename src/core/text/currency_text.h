#pragma once

#include <QString>

namespace tolvenix {

// Money as every window and report shows it: rounded to the cent by RoundMoney (2.675 shows
// "$2.68", 0.125 "$0.12"), "$1,234.50" with the thousands grouped, a negative amount in
// parentheses ("($34.00)"); an amount that rounds to zero shows "$0.00", never "($0.00)".
QString CurrencyText(double amount);

}  // namespace tolvenix
