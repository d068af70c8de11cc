// The one decimal formatter: ties away from zero on the decimal value.
#include <gtest/gtest.h>

#include "core/text/decimal_text.h"

namespace tolvenix {
namespace {

// Ties are judged on the decimal as written, not on the double: 2.675 and 1.005 are stored just
// below the half yet give 2.68 and 1.01, and -2.5 gives -3. Rounding -0.004 prints 0.00, not
// -0.00.
TEST(FormatDecimal, RoundsDecimalTiesAwayFromZero) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    } cases[] = {
        {0.125, 2, "0.13"},  {-0.125, 2, "-0.13"}, {2.675, 2, "2.68"},
        {1.005, 2, "1.01"},  {0.5, 0, "1"},        {1.5, 0, "2"},
        {2.5, 0, "3"},       {-2.5, 0, "-3"},      {12.6, 0, "13"},
        {7.0, 0, "7"},       {0.124, 2, "0.12"},   {1250.5, 2, "1250.50"},
        {-0.004, 2, "0.00"}, {0, 3, "0.000"},      {123456.789, 1, "123456.8"},
        {0.05, 1, "0.1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatDecimal(c.value, c.decimals).toStdString(), c.text)
            << c.value << " / " << c.decimals;
}

}  // namespace
}  // namespace tolvenix
