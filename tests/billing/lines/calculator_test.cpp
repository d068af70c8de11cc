// The calculator's arithmetic.
#include <gtest/gtest.h>

#include "billing/calc/calculator.h"

namespace tolvenix {
namespace {

using Op = Calculator::Op;

// This sends each character as a key press, points and letters included.
void typeText(Calculator& c, const char* text) {
    for (const char* p = text; *p; ++p) c.digit(QChar(*p));
}

// Results of an operation show two decimals, so 12 + 3 shows 15.00 and 50% shows 0.50, while typed
// entries show as typed. 10 / 0 gives 0.00.
TEST(CalculatorTest, OperationsPercentSignAndDivisionByZero) {
    Calculator c;
    typeText(c, "12");
    c.operation(Op::Add);
    typeText(c, "3");
    c.operation(Op::Equals);
    EXPECT_EQ(c.display(), "15.00");

    c.clear();
    typeText(c, "50");
    c.percent();
    EXPECT_EQ(c.display(), "0.50");

    c.clear();
    typeText(c, "-7");
    c.negate();
    EXPECT_EQ(c.display(), "7");
    c.negate();
    EXPECT_EQ(c.display(), "-7");
    c.clear();
    // Negate on an empty display shows just a minus sign.
    c.negate();
    EXPECT_EQ(c.display(), "-");

    c.clear();
    typeText(c, "10");
    c.operation(Op::Divide);
    typeText(c, "0");
    c.operation(Op::Equals);
    EXPECT_EQ(c.display(), "0.00");

    c.clear();
    // The second point is ignored, so 1.5.5 reads 1.55. Pressing Subtract finishes the pending
    // multiply: 1.55 × 2 = 3.10.
    typeText(c, "1.5.5");
    EXPECT_EQ(c.display(), "1.55");
    c.operation(Op::Multiply);
    typeText(c, "2");
    c.operation(Op::Subtract);
    EXPECT_EQ(c.display(), "3.10");
    typeText(c, "abc");
    EXPECT_EQ(c.value(), 0) << "a display that is no number reads as 0";
}

}  // namespace
}  // namespace tolvenix
