#pragma once

namespace tolvenix {

// Rounds an amount to cents: the nearest whole number of cents, an exact half to the even cent.
//
// "Exact half" is meant in decimal: amounts are typed and stored as decimal text, so 2.675 is a
// half cent even though its nearest double is 2.67499999999999982... A scaled value (x * 100)
// within four units in the last place of k + 0.5 counts as that half: representation and one or
// two operations never move a decimal half further, and a genuine amount is never that close to
// a half without being one. So 2.675 gives 2.68, 1.005 gives 1.00, 1.255 gives 1.26, 0.125 gives
// 0.12. The result is never negative zero, so a rounded-away amount prints as "0.00".
double RoundMoney(double x);

// A money value counts as zero when its absolute value is at most 0.001.
bool IsZeroMoney(double x);

// The sign of an amount: 0 when IsZeroMoney, else -1 or 1. "Above zero" and
// "below zero" for money are MoneySign(x) > 0 and MoneySign(x) < 0.
int MoneySign(double x);

// A fee, rate or percentage counts as zero when its absolute value is at most 0.0001.
bool IsZeroRate(double x);

}  // namespace tolvenix
