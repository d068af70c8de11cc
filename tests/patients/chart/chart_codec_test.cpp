/*
 * Checks the text form of the restorative and periodontal charts, and the pixel geometry of the
 * 32-tooth grid. Decoding is tried on empty, short, whole, overlong and out-of-range text under
 * both ShortChart rules. Encoding must give the text back and store an all-zero chart as empty
 * text. The layout tests pin tooth columns, clicks and labels.
 */
#include <gtest/gtest.h>

#include "patients/chart/chart_layout.h"
#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::chart {
namespace {

TEST(ChartCodecTest, RestorativeChartDecodesAndEncodes) {
    // The stored text, the rule for text shorter than kChartSize, and the only nonzero values
    // decoding should give.
    struct Case {
        const char* name;
        QByteArray stored;
        ShortChart rule;
        std::vector<std::pair<int, int>> expected;  // index, value; the rest 0
    };
    // Full length, with a 1 first and a 3 last; three extra characters make it overlong.
    QByteArray whole(kChartSize, '0');
    whole[0] = '1';
    whole[kChartSize - 1] = '3';
    QByteArray longer = whole + "999";
    const std::vector<Case> cases = {
        {"empty", "", ShortChart::ZeroFill, {}},
        {"short reads zeros past its end", "0102", ShortChart::ZeroFill, {{1, 1}, {3, 2}}},
        {"short ignored by whole-chart readers", "0102", ShortChart::Ignore, {}},
        {"whole", whole, ShortChart::Ignore, {{0, 1}, {kChartSize - 1, 3}}},
        {"long: the first 1280 count", longer, ShortChart::ZeroFill, {{0, 1}, {kChartSize - 1, 3}}},
        {"below the digit zero reads 0",
         QByteArray("1 /2"),
         ShortChart::ZeroFill,
         {{0, 1}, {3, 2}}},
    };
    for (const Case& c : cases) {
        ChartValues expected{};
        for (auto [i, v] : c.expected) expected[size_t(i)] = uint8_t(v);
        EXPECT_EQ(DecodeChart(c.stored, c.rule), expected) << c.name;
    }
    EXPECT_EQ(EncodeChart(ChartValues{}), QByteArray()) << "all zero is stored empty";
    EXPECT_EQ(EncodeChart(DecodeChart(whole)), whole);
    ChartValues side{};
    // The expected position 31 * 40 + 20 + 9 shows 40 values per tooth from tooth 1, the plan half
    // 20 in, and the bridge side 9 into it. One nonzero value makes the encoding full length, with
    // zeros as '0'.
    side[size_t(ChartIndex(32, ChartHalf::Plan, ToothItem::BridgeSide))] = 3;
    const QByteArray text = EncodeChart(side);
    ASSERT_EQ(text.size(), kChartSize);
    EXPECT_EQ(text.indexOf('3'), 31 * 40 + 20 + 9);
    EXPECT_EQ(text.count('0'), kChartSize - 1);
}

TEST(ChartCodecTest, PerioChartDecodesAndEncodes) {
    QByteArray stored(kPerioSize, '0');
    // ':' follows '9' in character order, so it decodes to 10 and encodes back to ':'.
    stored[PerioIndex(1, 0)] = ':';  // a depth of 10
    stored[PerioIndex(32, kMobilitySite)] = '3';
    const PerioValues perio = DecodePerio(stored);
    EXPECT_EQ(perio[size_t(PerioIndex(1, 0))], 10);
    // This reads the value set through kMobilitySite, so the test takes that site to be 6.
    EXPECT_EQ(perio[size_t(PerioIndex(32, 6))], 3);
    EXPECT_EQ(EncodePerio(perio), stored) << "10 is written back as ':'";
    EXPECT_EQ(DecodePerio(stored.left(kPerioSize - 1)), PerioValues{}) << "short reads all zero";
    PerioValues start{};
    start[0] = 10;
    // Only three characters are read and the rest are zero; PerioIndex(1, 0) is index 0.
    EXPECT_EQ(DecodePerio(stored.left(3), ShortChart::ZeroFill), start) << "templates zero-fill";
    EXPECT_EQ(DecodePerio(stored + "77"), perio) << "long: the first 224 count";
    EXPECT_EQ(EncodePerio(PerioValues{}), QByteArray());
}

TEST(ChartLayoutTest, PickingToothAndSide) {
    struct Case {
        int x, y;
        std::optional<ToothPick> pick;
    };
    using S = ToothSide;
    // Picks count from x + 2: each tooth owns 30 pixels, and a rest of 13 or more is its right
    // half. Past the 8/9 gap the count restarts at 255. Rows are y 0 to 131 upper and 132 to 265
    // lower, and the lower row mirrors the upper from tooth 17 at the right.
    const std::vector<Case> cases = {
        {0, 0, ToothPick{1, S::Distal}},     // left edge of tooth 1 is distal
        {10, 131, ToothPick{1, S::Distal}},  // rest 12: still the left half
        {11, 131, ToothPick{1, S::Mesial}},  // rest 13: the right half, mesial on 1 to 8
        {27, 50, ToothPick{1, S::Mesial}},   // in the gap: rest 29
        {28, 50, ToothPick{2, S::Distal}},
        {237, 60, ToothPick{8, S::Mesial}},  // X' 239
        {238, 60, ToothPick{9, S::Mesial}},  // the 8/9 gap counts to 9 (rest 0)
        {250, 60, ToothPick{9, S::Mesial}},  // rest 12
        {251, 60, ToothPick{9, S::Distal}},  // rest 13: right half, distal on 9 to 24
        {253, 60, ToothPick{9, S::Distal}},  // X' 255: rest 15
        {254, 60, ToothPick{9, S::Mesial}},  // X' 256: (256 - 255) rest 1
        {490, 0, ToothPick{16, S::Distal}},  // the last column
        {0, 132, ToothPick{32, S::Distal}},  // lower row from y 132
        {20, 265, ToothPick{32, S::Mesial}},
        {238, 200, ToothPick{24, S::Mesial}},  // the 24/25 gap counts to 24
        {237, 200, ToothPick{25, S::Mesial}},
        {490, 265, ToothPick{17, S::Distal}},
        {-1, 10, std::nullopt},
        {491, 10, std::nullopt},
        {10, -1, std::nullopt},
        {10, 266, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(ToothAt(QPoint(c.x, c.y)), c.pick) << c.x << "," << c.y;
}

TEST(ChartLayoutTest, ColumnsAndLabels) {
    // Teeth are 30 apart, with 15 more between 8 and 9. The lower row runs back from 17 over 16 to
    // 32 over 1.
    EXPECT_EQ(ToothX(1), 0);
    EXPECT_EQ(ToothX(8), 210);
    EXPECT_EQ(ToothX(9), 255);
    EXPECT_EQ(ToothX(16), 465);
    EXPECT_EQ(ToothX(17), 465);
    EXPECT_EQ(ToothX(24), 255);
    EXPECT_EQ(ToothX(25), 210);
    EXPECT_EQ(ToothX(32), 0);
    // From 4 left of ToothX(17) = 465 to 29 right of it, over y 138 to 263.
    EXPECT_EQ(ToothColumn(17), QRect(QPoint(461, 138), QPoint(494, 263)));
    EXPECT_EQ(ToothLabel(4, true), "A");
    EXPECT_EQ(ToothLabel(13, true), "J");
    EXPECT_EQ(ToothLabel(20, true), "K");
    EXPECT_EQ(ToothLabel(29, true), "T");
    EXPECT_EQ(ToothLabel(29, false), "29");
}

}  // namespace
}  // namespace tolvenix::chart
