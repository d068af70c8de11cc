// The tooth-chart marks of a billing code's chart code.
#include <gtest/gtest.h>

#include "billing/lines/chart_marks.h"

namespace tolvenix {
namespace {

using chart::ChartHalf;
using chart::ChartIndex;

// One chart code applied to one tooth. Each case gives the tooth and surface names, whether the
// tooth is on the primary chart, its position, and each completed item the mark must set, with its
// value.
struct MarkCase {
    const char* name;
    const char* tooth;
    const char* surface;
    int code;
    bool primary;
    int position;  // tooth position 1 to 32
    std::vector<std::pair<int, int>> completed;  // item, value
};

// Before each mark, the plan half of every expected item is set to 1 and completed item 18 to 9.
// This shows the mark clearing the plan, setting the completed half, and changing item 18 only for
// the codes that clear it.
TEST(ChartMarks, EachChartCodeSetsItsItems) {
    const MarkCase cases[] = {
        {"a crown on a primary tooth", "A", "", 5, true, 5, {{2, 1}}},
        {"a crown on primary tooth K", "k", "", 5, true, 21, {{2, 1}}},
        {"a composite filling", "3", "MOD", 2, false, 3, {{10, 1}, {11, 1}, {12, 1}, {15, 1}, {16, 1}, {17, 1}}},
        {"a sealant on the occlusal", "30", "O", 3, false, 30, {{11, 1}, {16, 2}}},
        {"a veneer", "8", "", 4, false, 8, {{5, 1}}},
        {"endodontics", "19", "", 9, false, 19, {{3, 1}}},
        {"an abscess", "19", "", 10, false, 19, {{7, 1}}},
        {"an apicoectomy", "19", "", 11, false, 19, {{8, 1}}},
        {"an impaction", "1", "", 12, false, 1, {{6, 1}}},
        {"a mesial abutment", "4", "M", 6, false, 4, {{4, 1}, {9, 1}}},
        {"a distal abutment", "6", "D", 6, false, 6, {{4, 1}, {9, 3}}},
        {"a pontic", "5", "", 7, false, 5, {{4, 1}}},
        {"an implant", "5", "", 8, false, 5, {{1, 1}}},
        {"an extraction", "5", "", 13, false, 5, {{0, 1}}},
    };
    for (const MarkCase& c : cases) {
        SCOPED_TRACE(c.name);
        chart::ChartValues permanent{}, primary{};
        // The plan half of the item and an unrelated completed item are set beforehand.
        chart::ChartValues& target = c.primary ? primary : permanent;
        for (const auto& [item, value] : c.completed)
            target[size_t(ChartIndex(c.position, ChartHalf::Plan, item))] = 1;
        target[size_t(ChartIndex(c.position, ChartHalf::Completed, 18))] = 9;
        MarkChart(permanent, primary, c.tooth, c.surface, c.code);
        for (const auto& [item, value] : c.completed) {
            EXPECT_EQ(target[size_t(ChartIndex(c.position, ChartHalf::Completed, item))], value)
                << "item " << item;
            EXPECT_EQ(target[size_t(ChartIndex(c.position, ChartHalf::Plan, item))], 0)
                << "plan item " << item;
        }
        // Codes 7, 8 and 13, the pontic, implant and extraction cases, clear item 18. Every other
        // code leaves its 9.
        const bool clears = c.code == 7 || c.code == 8 || c.code == 13;
        EXPECT_EQ(target[size_t(ChartIndex(c.position, ChartHalf::Completed, 18))], clears ? 0 : 9);
        // The chart the tooth does not belong to stays all zero.
        EXPECT_EQ((c.primary ? permanent : primary), chart::ChartValues{}) << "the other chart";
    }
}

TEST(ChartMarks, ToothNamesOutsideTheChartMarkNothing) {
    // Out-of-range numbers, U, a blank, a negative and a two-letter name mark nothing for a
    // filling or an extraction.
    for (const char* tooth : {"33", "0", "U", "", "-1", "AB"}) {
        chart::ChartValues permanent{}, primary{};
        MarkChart(permanent, primary, tooth, "MOD", 1);
        MarkChart(permanent, primary, tooth, "", 13);
        EXPECT_EQ(permanent, chart::ChartValues{}) << tooth;
        EXPECT_EQ(primary, chart::ChartValues{}) << tooth;
    }
    chart::ChartValues permanent{}, primary{};
    // An abutment whose surface holds both M and D marks nothing.
    MarkChart(permanent, primary, "4", "MD", 6);
    EXPECT_EQ(permanent, chart::ChartValues{}) << "an abutment needs exactly M or D";
}

}  // namespace
}  // namespace tolvenix
