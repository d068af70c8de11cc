/*
 * Money text: RoundMoney's cents, their magnitude with two decimals and thousands commas, the sign
 * shown as parentheses.
 */
#include "core/text/currency_text.h"

#include <cmath>

#include "core/text/decimal_text.h"
#include "core/text/money.h"

namespace tolvenix {

QString CurrencyText(double amount) {
    const double cents = RoundMoney(amount);  // never a negative zero
    QString digits = FormatDecimal(std::fabs(cents), 2);
    const int point = int(digits.indexOf(QLatin1Char('.')));
    // Going right to left keeps earlier indexes valid: "1234567.00" (point at 7) gets a comma at
    // 4, then at 1.
    for (int i = point - 3; i > 0; i -= 3) digits.insert(i, QLatin1Char(','));
    return cents < 0 ? QStringLiteral("($%1)").arg(digits) : QStringLiteral("$%1").arg(digits);
}

}  // namespace tolvenix
