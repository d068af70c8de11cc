/*
 * Checks the cent rounding, the near-zero tests for money and for rates, and the mapping between
 * colour names and colours in both directions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/qt_printing.h"
#include "core/reports/colors.h"
#include "core/text/money.h"

using namespace tolvenix;

TEST(RoundMoney, RoundsToCentsWithDecimalHalvesToEven) {
    struct Case {
        double in;
        double out;
    } cases[] = {
        {2.675, 2.68},  // the double is 2.67499999..., the typed amount a half: 7 is odd
        {1.005, 1.00},  // 100.49999999999999 after scaling, still a half: 0 is even
        {1.255, 1.26},  // 125.49999999999999 after scaling
        {1.145, 1.14},
        {0.125, 0.12},
        {0.375, 0.38},
        {0.285, 0.28},
        {-2.675, -2.68},
        {-0.125, -0.12},
        {2.674, 2.67},
        {2.6751, 2.68},
        {2.6749, 2.67},
        {0.1 + 0.2, 0.3},
        {1234567.125, 1234567.12},
        {1234567.135, 1234567.14},
        {99999999.995, 100000000.0},
        {19.99, 19.99},
        {0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(RoundMoney(c.in), c.out) << c.in;
}

// -0.001 and -0.005 both round to zero, and the result must carry no sign bit.
TEST(RoundMoney, NeverGivesNegativeZero) {
    EXPECT_FALSE(std::signbit(RoundMoney(-0.001)));
    EXPECT_FALSE(std::signbit(RoundMoney(-0.005)));  // a half: goes to 0, the even cent
    EXPECT_FALSE(std::signbit(RoundMoney(-0.0)));
}

// Money counts as zero within 0.001 either way and rates within 0.0001, with the bound included:
// 0.001 is zero money but not a zero rate.
TEST(ZeroTests, MoneyAndRatesHaveTheirOwnTolerance) {
    EXPECT_TRUE(IsZeroMoney(0.001));
    EXPECT_TRUE(IsZeroMoney(-0.001));
    EXPECT_FALSE(IsZeroMoney(0.0011));
    EXPECT_TRUE(IsZeroMoney(0.1 + 0.2 - 0.3));
    EXPECT_TRUE(IsZeroRate(0.0001));
    EXPECT_TRUE(IsZeroRate(-0.0001));
    EXPECT_FALSE(IsZeroRate(0.00011));
    EXPECT_FALSE(IsZeroRate(0.001));
}

// The table holds fifteen colours, each checked both ways; black, the sixteenth, is checked in the
// next test beside the fallback that also gives it.
TEST(Colors, NamesAndValuesOfTheSixteenColours) {
    struct Case {
        const char* name;
        int r, g, b;
    } cases[] = {
        {"Maroon", 128, 0, 0},    {"Green", 0, 128, 0},      {"Olive", 128, 128, 0},
        {"Navy", 0, 0, 128},      {"Purple", 128, 0, 128},   {"Teal", 0, 128, 128},
        {"Gray", 128, 128, 128},  {"Silver", 192, 192, 192}, {"Red", 255, 0, 0},
        {"Lime", 0, 255, 0},      {"Yellow", 255, 255, 0},   {"Blue", 0, 0, 255},
        {"Fuchsia", 255, 0, 255}, {"Aqua", 0, 255, 255},     {"White", 255, 255, 255},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorFromName(c.name), QColor(c.r, c.g, c.b)) << c.name;
        EXPECT_EQ(ColorToName(QColor(c.r, c.g, c.b)), c.name);
    }
}

// Names match in any letter case but otherwise exactly, so " Navy" with a leading blank gives
// black; a colour that is not in the table is named Black, and alpha plays no part in the naming.
TEST(Colors, CaseBlindNamesAndBlackForAnythingElse) {
    EXPECT_EQ(ColorFromName("NAVY"), QColor(0, 0, 128));
    EXPECT_EQ(ColorFromName("fuchsia"), QColor(255, 0, 255));
    EXPECT_EQ(ColorFromName("Black"), QColor(Qt::black));
    EXPECT_EQ(ColorFromName("Orange"), QColor(Qt::black));
    EXPECT_EQ(ColorFromName(""), QColor(Qt::black));
    EXPECT_EQ(ColorFromName(" Navy"), QColor(Qt::black));
    EXPECT_EQ(ColorToName(QColor(1, 2, 3)), "Black");
    EXPECT_EQ(ColorToName(QColor(0, 0, 0)), "Black");
    EXPECT_EQ(ColorToName(QColor(0, 0, 128, 100)), "Navy");  // alpha plays no part
}
