// Reminder dates and compound codes.
#include <gtest/gtest.h>

#include <map>

#include "billing/lines/compound_codes.h"
#include "billing/lines/recall_date.h"

namespace tolvenix {
namespace {

// RecallDate steps a date forward by days ('D'), weeks ('W'), months ('M') or years ('Y'). A month
// or year step that lands past the end of a shorter month gives that month's last day: Nov 30 2005
// plus 3 months is Feb 28 2006, and Feb 29 2004 plus a year is Feb 28 2005. An unknown letter such
// as 'X' gives a null QDate.
TEST(RecallDate, DaysWeeksMonthsYears) {
    struct Case {
        QDate from;
        char frequency;
        int value;
        QDate expected;
    };
    const Case cases[] = {
        {QDate(2005, 11, 30), 'M', 3, QDate(2006, 2, 28)},
        {QDate(2005, 11, 15), 'M', 1, QDate(2005, 12, 15)},
        {QDate(2005, 12, 15), 'M', 12, QDate(2006, 12, 15)},
        {QDate(2005, 1, 31), 'M', 1, QDate(2005, 2, 28)},
        {QDate(2004, 2, 29), 'Y', 1, QDate(2005, 2, 28)},
        {QDate(2005, 3, 1), 'D', 10, QDate(2005, 3, 11)},
        {QDate(2005, 3, 1), 'W', 2, QDate(2005, 3, 15)},
        {QDate(2005, 3, 1), 'X', 2, QDate()},
    };
    // The start date, letter and count are streamed so a failing case names itself.
    for (const Case& c : cases)
        EXPECT_EQ(RecallDate(c.from, QChar(c.frequency), c.value), c.expected)
            << c.from.toString().toStdString() << " " << c.frequency << c.value;
}

// The lambda captures the map by value, so it outlives the temporary map each test passes in. A
// code missing from the map gives nullopt, and such codes stay as leaves in the expansion, as "A"
// does below.
CompoundLookup lookupIn(const std::map<QString, QList<CompoundPart>>& compounds) {
    return [compounds](const QString& code) -> std::optional<QList<CompoundPart>> {
        auto it = compounds.find(code);
        if (it == compounds.end()) return std::nullopt;
        return it->second;
    };
}

// OUTER expands to A plus INNER's B, C and D, four codes in order. Each inner part keeps its own
// units, so C stays 3 and is not multiplied by INNER's 5.
TEST(CompoundCodes, PartsOfPartsCarryTheInnerUnits) {
    const auto parts =
        ExpandCompoundCode("OUTER", lookupIn({{"OUTER", {{"A", 2}, {"INNER", 5}}},
                                              {"INNER", {{"B", 1}, {"C", 3}, {"D", 0.5}}}}));
    ASSERT_TRUE(parts);
    ASSERT_EQ(parts->size(), 4);
    EXPECT_EQ((*parts)[0].code, "A");
    EXPECT_EQ((*parts)[0].units, 2);
    EXPECT_EQ((*parts)[2].code, "C");
    EXPECT_EQ((*parts)[2].units, 3);
}

TEST(CompoundCodes, AHundredCodesAtMostAndNoCodeThatContainsItself) {
    // 4 x 5 x 5 = 100 codes, and one more level part past it.
    std::map<QString, QList<CompoundPart>> compounds;
    compounds["TOP"] = {{"M", 1}, {"M", 1}, {"M", 1}, {"M", 1}};
    compounds["M"] = {{"L", 1}, {"L", 1}, {"L", 1}, {"L", 1}, {"L", 1}};
    compounds["L"] = {{"X", 1}, {"X", 1}, {"X", 1}, {"X", 1}, {"X", 1}};
    auto parts = ExpandCompoundCode("TOP", lookupIn(compounds));
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->size(), 100);

    // One more X directly under TOP makes 101 codes, one past the limit, so the expansion fails.
    compounds["TOP"].append({"X", 1});
    EXPECT_FALSE(ExpandCompoundCode("TOP", lookupIn(compounds)));
    // A code that contains itself, directly or through another code (A to B to A), fails rather
    // than expanding without end.
    EXPECT_FALSE(ExpandCompoundCode("SELF", lookupIn({{"SELF", {{"SELF", 1}}}})));
    EXPECT_FALSE(ExpandCompoundCode("A", lookupIn({{"A", {{"B", 1}}}, {"B", {{"A", 1}}}})));
}

}  // namespace
}  // namespace tolvenix
