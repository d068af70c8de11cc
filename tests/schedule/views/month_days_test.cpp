#include "schedule/views/month_days.h"
#include "view_fixture.h"

namespace tolvenix::test {
namespace {

TEST(MonthLayout, RowsAndEdges) {
    struct Case {
        int date;
        int rows;
        int firstWeekday;
    } cases[] = {
        {20260115, 5, 5},  // January 2026 starts on a Thursday
        {20260201, 6, 1},  // February of a common year starting on a Sunday
        {20260801, 6, 7},  // 31 days starting on a Saturday
        {20250501, 5, 5},
    };
    for (const Case& c : cases) {
        const MonthLayout m = LayoutMonth(c.date);
        EXPECT_EQ(m.rows, c.rows) << c.date;
        EXPECT_EQ(m.firstWeekday, c.firstWeekday) << c.date;
    }
    const MonthLayout feb = LayoutMonth(20260210);
    EXPECT_EQ(feb.days[27], 28);
    EXPECT_EQ(feb.days[28], 1);  // March in grey
    EXPECT_EQ(feb.days[41], 14);
    EXPECT_EQ(feb.dateAt(0), 20260201);
    EXPECT_EQ(feb.dateAt(28), 0);
    const MonthLayout jan = LayoutMonth(20260101);
    EXPECT_EQ(jan.days[0], 28);  // December's last days before the 1st
    EXPECT_EQ(jan.days[3], 31);
    EXPECT_EQ(jan.dateAt(3), 0);
    EXPECT_EQ(jan.dateAt(jan.positionOf(31)), 20260131);
}

using MonthDaysTest = ViewTest;

TEST_F(MonthDaysTest, DayListsUntimedThenTasksThenByTime) {
    db::Cursor& task = m_files[TableNo::Task];
    ASSERT_TRUE(addRow(task, {{"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"TASK", "order gloves"},
                              {"DONE", "N"}}).ok());
    ASSERT_TRUE(addRow(task, {{"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"TASK", "Call lab"},
                              {"DONE", "N"}}).ok());
    ASSERT_TRUE(addRow(task, {{"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"TASK", "Done one"},
                              {"DONE", "Y"}}).ok());
    ASSERT_TRUE(addRow(task, {{"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"}, {"TASK", "Not mine"},
                              {"DONE", "N"}}).ok());
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1430"}, {"DESC", "Afternoon"}, {"STATUS", "5"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "905"}, {"DESC", "Morning"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "0"}, {"DESC", "Untimed"}});
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "1200"}, {"DESC", "Mondays"},
                                     {"REPEAT", "2"}, {"FREQUENCY", "1"}, {"DAY_OF_WK", "0100000"},
                                     {"EXCEPTIONS", "20260112"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1300"}, {"DESC", "Once"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}, {"END_DATE", "1/5/2026"}});
    auto series = LoadSeries(appt(), QStringLiteral("DR1"));
    ASSERT_TRUE(series.ok());
    // Another order left on the task cursor does not change what is read.
    ASSERT_TRUE(task.setIndex("DATE").ok());
    auto lines = ReadMonthDay(&task, appt(), QStringLiteral("DR1"), 20260105, *series);
    ASSERT_TRUE(lines.ok());
    EXPECT_EQ(*lines, (QStringList{"0 Untimed", "1 Call lab", "1 order gloves", "2 0905 Morning",
                                   "2 1200 Mondays", "2 1300 Once", "2 1430 Afternoon"}));
    lines = ReadMonthDay(&task, appt(), QStringLiteral("DR1"), 20260112, *series);
    EXPECT_TRUE(lines->isEmpty());  // the exception
    // No end date: every later Monday; an end date on the start: that day only.
    lines = ReadMonthDay(&task, appt(), QStringLiteral("DR1"), 20261228, *series);
    EXPECT_EQ(*lines, QStringList{"2 1200 Mondays"});
}

}  // namespace
}  // namespace tolvenix::test
