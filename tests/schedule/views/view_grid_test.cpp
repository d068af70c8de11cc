/*
 * Checks how BuildViewGrid lays per-column lists of single appointments and series occurrences
 * into rows shared by all columns, and how ViewOccurrences picks the series that fall on a date.
 * Small builders make slots, grid options and series, and rowOf finds the row where a description
 * landed. The cases cover the schedule's own rows, ditto rows at a shared time, shared untimed
 * rows, the early row, long appointments, the row cap and agreement with the repeat rule.
 */
#include <gtest/gtest.h>

#include "schedule/views/view_grid.h"

namespace tolvenix {
namespace {

// Builds a slot with the fields the grid reads. The length is in minutes, the record number is 1
// and the color is 0 unless given.
ApptSlot appt(int time, const char* desc, int length = 15, uint32_t recno = 1, int color = 0) {
    ApptSlot s;
    s.time = time;
    s.desc = QString::fromLatin1(desc);
    s.length = length;
    s.recno = recno;
    s.color = color;
    return s;
}

// The settings pass through RepairDaySettings, so an all-zero schedule becomes 6:00 to 18:00 in
// 15-minute rows, as the second case below shows.
ViewGridOptions week(int slot, int first, int last) {
    ViewGridOptions o;
    o.settings = RepairDaySettings(slot, first, last);
    return o;
}

int rowOf(const ViewGrid& g, int column, const QString& desc) {
    for (int r = 0; r < g.rowCount(); ++r)
        if (g.cell(column, r).desc == desc) return r;
    return -1;
}

TEST(ViewGrid, RowsFollowTheSchedule) {
    // 800 to 1700 is 540 minutes; 540 / 30 = 18 steps, plus the first row, is 19.
    ViewGrid g = BuildViewGrid(QList<ViewColumnAppts>(7), week(30, 800, 1700));
    ASSERT_EQ(g.rowCount(), 19);
    EXPECT_EQ(g.rowTimes.first(), 800);
    EXPECT_EQ(g.rowTimes.last(), 1700);
    g = BuildViewGrid(QList<ViewColumnAppts>(7), week(0, 0, 0));
    // 12 hours / 15 minutes = 48 steps, plus the first row, is 49.
    EXPECT_EQ(g.rowCount(), 49);  // 6:00 to 18:00 every 15 minutes
    EXPECT_EQ(g.rowTimes[1], 615);
}

TEST(ViewGrid, SecondAppointmentAtATimeGetsARowOfItsOwn) {
    QList<ViewColumnAppts> days(7);
    // Two 9:00 slots on Tuesday force a ditto row, while 9:30 fits an existing row. The rows are
    // 8:00, 8:30, 9:00, the 9:00 ditto, 9:30, 10:00, 10:30 and 11:00, which makes 8.
    days[2].singles = {appt(900, "First"), appt(900, "Second", 15, 2), appt(1000, "Later", 15, 3)};
    days[4].singles = {appt(900, "Thursday"), appt(930, "Thursday late", 15, 4)};
    days[2].occurrences = {appt(930, "Series", 15, 5)};
    const ViewGrid g = BuildViewGrid(days, week(30, 800, 1100));
    const int first = rowOf(g, 2, "First");
    ASSERT_EQ(rowOf(g, 2, "Second"), first + 1);
    EXPECT_EQ(g.rowTimes[first], 900);
    EXPECT_EQ(g.rowTimes[first + 1], 900);  // the ditto row
    EXPECT_EQ(g.rowTimes[rowOf(g, 2, "Later")], 1000);
    EXPECT_EQ(g.rowTimes[rowOf(g, 2, "Series")], 930);
    EXPECT_EQ(g.rowTimes[rowOf(g, 4, "Thursday")], 900);
    EXPECT_EQ(g.rowTimes[rowOf(g, 4, "Thursday late")], 930);
    EXPECT_EQ(g.rowCount(), 8);
}

TEST(ViewGrid, UntimedRowsAtTheTopAreShared) {
    QList<ViewColumnAppts> days(7);
    days[1].singles = {appt(0, "Call lab"), appt(0, "Order", 15, 2)};
    days[3].singles = {appt(0, "Meeting", 15, 3), appt(800, "Early", 15, 4)};
    // Untimed slots go above the schedule into time-0 rows, as many as the fullest column needs
    // (two, in column 1), each shown between asterisks. Two untimed rows plus 8:00, 8:30 and 9:00
    // make 5.
    const ViewGrid g = BuildViewGrid(days, week(30, 800, 900));
    ASSERT_EQ(g.rowCount(), 5);
    EXPECT_EQ(g.rowTimes[0], 0);
    EXPECT_EQ(g.rowTimes[1], 0);
    EXPECT_EQ(g.cell(1, 0).desc, "* Call lab *");
    EXPECT_EQ(g.cell(1, 1).desc, "* Order *");
    EXPECT_EQ(g.cell(3, 0).desc, "* Meeting *");
    EXPECT_EQ(g.cell(3, 2).desc, "Early");
    EXPECT_EQ(g.rowTimes[2], 800);
}

TEST(ViewGrid, EarlyAppointment) {
    QList<ViewColumnAppts> cols(2);
    cols[0].singles = {appt(730, "Seven thirty")};
    cols[1].singles = {appt(700, "Seven")};
    // The week view shows it in the first row.
    ViewGrid g = BuildViewGrid(cols, week(30, 730, 900));
    EXPECT_EQ(rowOf(g, 1, "Seven"), 0);
    // The group view gives it a row of its own at the top.
    ViewGridOptions group = week(30, 730, 900);
    // With earlyRow set, a 7:00 row is added before 7:30.
    group.earlyRow = true;
    group.descWidth = 60;
    g = BuildViewGrid(cols, group);
    ASSERT_EQ(rowOf(g, 1, "Seven"), 0);
    EXPECT_EQ(g.rowTimes[0], 700);
    EXPECT_EQ(g.rowTimes[rowOf(g, 0, "Seven thirty")], 730);
}

TEST(ViewGrid, LongAppointmentMarksTheRowsItCovers) {
    QList<ViewColumnAppts> days(1);
    // 45 minutes from 9:00 in 15-minute rows covers 9:00, 9:15 and 9:30. Each covered cell is
    // marked within and carries the color, while 9:45 is not.
    days[0].singles = {appt(900, "Crown", 45, 1, 255)};
    const ViewGrid g = BuildViewGrid(days, week(15, 800, 1100));
    const int r = rowOf(g, 0, "Crown");
    EXPECT_TRUE(g.cell(0, r).within);
    EXPECT_TRUE(g.cell(0, r + 1).within);
    EXPECT_TRUE(g.cell(0, r + 2).within);
    EXPECT_EQ(g.cell(0, r + 2).color, 255);
    EXPECT_FALSE(g.cell(0, r + 3).within);
}

TEST(ViewGrid, CapsItsRowsWithANote) {
    QList<ViewColumnAppts> days(1);
    // 500 slots at 9:00 would need 499 ditto rows. The grid stops at kMaxViewRows and sets capped,
    // yet still ends with the schedule's 17:00 row.
    for (int i = 0; i < 500; ++i) days[0].singles.append(appt(900, "Booked", 15, uint32_t(i + 1)));
    const ViewGrid g = BuildViewGrid(days, week(15, 800, 1700));
    EXPECT_EQ(g.rowCount(), kMaxViewRows);
    EXPECT_TRUE(g.capped);
    EXPECT_EQ(g.rowTimes.last(), 1700);  // the schedule's own rows stay
}

// Builds a 10:00 series with status Confirmed. days is a seven-character weekday string starting
// on Sunday, and exceptions says whether the reader must be asked for a list.
RepeatAppt series(int kind, int start, int end, int every, const char* days, uint32_t recno,
                  bool exceptions = false) {
    RepeatAppt r;
    r.slot = appt(1000, "Series", 15, recno);
    r.slot.status = StatusConfirmed;
    r.rule.kind = kind;
    r.rule.start = start;
    r.rule.end = end;
    r.rule.frequency = every;
    r.rule.weekdays = ParseWeekdays(QString::fromLatin1(days));
    r.hasExceptions = exceptions;
    return r;
}

TEST(ViewGrid, OccurrencesFollowTheOneRule) {
    // Week of Sunday 2026-01-04.
    const QList<RepeatAppt> all = {
        series(RepeatWeekly, 20260101, 0, 1, "0100000", 1),         // Mondays
        series(RepeatDaily, 20260105, 20260105, 1, "0000000", 2),   // ends on its start: once
        series(RepeatDaily, 20260105, 20260106, 1, "0000000", 3),   // Monday and Tuesday only
        series(RepeatDaily, 20260101, 0, 2, "0000000", 4, true),    // every other day, Jan 7 out
        series(RepeatDaily, 20260101, 0, 0, "0000000", 5),          // frequency 0: never
    };
    // Only series 4 reports a list, holding the single date 20260107.
    const ExceptionsReader reader = [](uint32_t recno) -> db::Result<QString> {
        return recno == 4 ? QStringLiteral("20260107") : QString();
    };
    const int dates[7] = {20260104, 20260105, 20260106, 20260107, 20260108, 20260109, 20260110};
    QList<ViewColumnAppts> days(7);
    // Reads occurrences one day at a time, as a window does. value() assumes the reader gives no
    // error.
    for (int d = 0; d < 7; ++d) days[d].occurrences = ViewOccurrences(all, dates[d], reader).value();
    const ViewGrid g = BuildViewGrid(days, week(15, 800, 1200));
    for (int d = 0; d < 7; ++d) {
        QList<uint32_t> shown;
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.cell(d, r).recno != 0) shown.append(g.cell(d, r).recno);
        for (const RepeatAppt& s : all) {
            // The expected set is OccursOn itself, less series 4 on 7 January, so occurrences and
            // the rule must agree for every series on every day.
            const bool expected =
                OccursOn(s.rule, dates[d]) && !(s.slot.recno == 4 && dates[d] == 20260107);
            EXPECT_EQ(shown.contains(s.slot.recno), expected) << s.slot.recno << " on " << dates[d];
        }
    }
    // An occurrence keeps its series' status.
    EXPECT_EQ(ViewOccurrences(all, 20260105, reader)->first().status, StatusConfirmed);
    // A series ending on its start date shows on that day only, as in the day view.
    const auto shows = [&](int ymd, uint32_t recno) {
        const auto rows = ViewOccurrences(all, ymd, reader);
        for (const ApptSlot& row : *rows)
            if (row.recno == recno) return true;
        return false;
    };
    EXPECT_TRUE(shows(20260105, 2));
    EXPECT_FALSE(shows(20260106, 2));
    // Series 2 ends on its start date, so it is absent even a year later.
    EXPECT_FALSE(shows(20270101, 2));
}

}  // namespace
}  // namespace tolvenix
