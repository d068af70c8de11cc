#include <gtest/gtest.h>

#include "core/text/currency_text.h"

using namespace tolvenix;

// Money shown anywhere goes by the one rounding to the cent (a decimal half counts as a half,
// halves go to the even cent) and one layout.
TEST(CurrencyText, RoundsByTheMoneyRuleAndShowsNegativesInParentheses) {
    const struct {
        double amount;
        const char* text;
    } amounts[] = {{1234.5, "$1,234.50"},  {-34, "($34.00)"},    {-0.001, "$0.00"},
                   {0.001, "$0.00"},       {2.675, "$2.68"},     {0.125, "$0.12"},
                   {-1.005, "($1.00)"},    {-2.675, "($2.68)"},  {999.995, "$1,000.00"},
                   {1234567.125, "$1,234,567.12"}, {0, "$0.00"}, {100, "$100.00"}};
    for (const auto& a : amounts) EXPECT_EQ(CurrencyText(a.amount).toStdString(), a.text) << a.amount;
}
