/*
 * Checks the reading of a typed number, which gives either a value or a refusal message that
 * quotes the trimmed text. TypedDecimals sets the fraction allowed: Cents takes at most two
 * digits, counting trailing zeros, Whole takes only a zero fraction, and Any takes any number of
 * digits.
 */
#include <gtest/gtest.h>

#include "core/text/typed_number.h"

using namespace tolvenix;

// A dollar sign may come before or after the minus, and parentheses mean negative. Commas must
// group whole thousands, so "1,25.00", "1250,00" and ",250" are refused, as are an inner blank, a
// letter O for zero, an exponent, hex, inf and nan.
TEST(ReadTypedNumber, TakesWhatIsMeantAndRefusesTheRest) {
    struct Case {
        const char* typed;
        TypedDecimals decimals;
        bool taken;
        double value;
    } cases[] = {
        {"1,250.00", TypedDecimals::Cents, true, 1250.0},
        {"1250", TypedDecimals::Cents, true, 1250.0},
        {" 40 ", TypedDecimals::Cents, true, 40.0},
        {"-12.5", TypedDecimals::Cents, true, -12.5},
        {"$1,000,000.10", TypedDecimals::Cents, true, 1000000.10},
        {"-$5", TypedDecimals::Cents, true, -5.0},
        {"$-5", TypedDecimals::Cents, true, -5.0},
        {"($60.00)", TypedDecimals::Cents, true, -60.0},
        {".5", TypedDecimals::Any, true, 0.5},
        {"5.", TypedDecimals::Any, true, 5.0},
        {"12.3450", TypedDecimals::Cents, false, 0},
        {"12.345", TypedDecimals::Cents, false, 0},
        {"12.345", TypedDecimals::Any, true, 12.345},
        {"2", TypedDecimals::Whole, true, 2.0},
        {"2.0", TypedDecimals::Whole, true, 2.0},
        {"2.5", TypedDecimals::Whole, false, 0},
        {"2x", TypedDecimals::Whole, false, 0},
        {"4O", TypedDecimals::Cents, false, 0},
        {"abc", TypedDecimals::Cents, false, 0},
        {"1e3", TypedDecimals::Any, false, 0},
        {"12.3.4", TypedDecimals::Any, false, 0},
        {"1,25.00", TypedDecimals::Cents, false, 0},
        {"1250,00", TypedDecimals::Cents, false, 0},
        {",250", TypedDecimals::Cents, false, 0},
        {"1 250", TypedDecimals::Cents, false, 0},
        {"-", TypedDecimals::Any, false, 0},
        {"$", TypedDecimals::Any, false, 0},
        {".", TypedDecimals::Any, false, 0},
        {"--5", TypedDecimals::Any, false, 0},
        {"(-5)", TypedDecimals::Any, false, 0},
        {"0x10", TypedDecimals::Any, false, 0},
        {"inf", TypedDecimals::Any, false, 0},
        {"nan", TypedDecimals::Any, false, 0},
    };
    for (const Case& c : cases) {
        const TypedNumber n = ReadTypedNumber(QString::fromUtf8(c.typed), c.decimals);
        EXPECT_EQ(n.ok(), c.taken) << c.typed;
        if (c.taken) EXPECT_DOUBLE_EQ(n.value, c.value) << c.typed;
        else EXPECT_TRUE(n.refusal.contains(QString::fromUtf8(c.typed).trimmed())) << c.typed;
    }
}

// Blank input is accepted as 0 but marked blank, so a caller can tell an empty field from a typed
// 0; the call without a mode checks the exact wording of a refusal.
TEST(ReadTypedNumber, BlankIsZeroAndSaysSo) {
    const TypedNumber n = ReadTypedNumber(QStringLiteral("   "), TypedDecimals::Cents);
    EXPECT_TRUE(n.ok());
    EXPECT_TRUE(n.blank);
    EXPECT_EQ(n.value, 0);
    EXPECT_EQ(ReadTypedNumber(QStringLiteral("abc")).refusal, QStringLiteral("\"abc\" is not a number"));
}
