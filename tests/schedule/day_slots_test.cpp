/*
 * Tests RepairDaySettings and BuildDaySlots. It covers how a day grid is laid from the slot length
 * and first and last hhmm times, and how single bookings and repeating series are merged into it.
 * It also covers status filtering, continuation marks under long bookings and the cap at
 * kMaxDayRows. build() fixes the date at 20260105 and gives no exception reader, so only the tests
 * calling BuildDaySlots directly exercise exception lists.
 */
#include <gtest/gtest.h>

#include "schedule/day_slots.h"

namespace tolvenix {
namespace {

// Builds a booked slot: 15 minutes, record 1 and status 0 unless given.
ApptSlot appt(int time, const char* desc, int length = 15, uint32_t recno = 1, int status = 0) {
    ApptSlot s;
    s.time = time;
    s.desc = QString::fromLatin1(desc);
    s.length = length;
    s.recno = recno;
    s.status = status;
    return s;
}

QList<int> times(const QList<ApptSlot>& rows) {
    QList<int> t;
    for (const ApptSlot& r : rows) t.append(r.time);
    return t;
}

DayList build(const QList<ApptSlot>& singles, DaySettings settings,
              const QList<RepeatAppt>& series = {}, int filter = 0) {
    return BuildDaySlots(singles, series, 20260105, settings, filter, {}).value();
}

TEST(DaySlots, SettingsRepair) {
    // All-zero settings fall back to 15-minute slots from 6:00 to 18:00.
    const DaySettings zero = RepairDaySettings(0, 0, 0);
    EXPECT_EQ(zero.slot, 15);
    EXPECT_EQ(zero.first, 600);
    EXPECT_EQ(zero.last, 1800);
    // A 61-minute slot is not kept; only the slot length falls back.
    EXPECT_EQ(RepairDaySettings(61, 800, 1700).slot, 15);
    EXPECT_EQ(RepairDaySettings(30, 800, 2400).first, 600);  // both replaced together
    // A last time before the first also drops the pair back to 600 and 1800.
    EXPECT_EQ(RepairDaySettings(30, 900, 800).last, 1800);
    const DaySettings ok = RepairDaySettings(30, 800, 1700);
    EXPECT_EQ(ok.slot, 30);
    EXPECT_EQ(ok.first, 800);
    EXPECT_EQ(ok.last, 1700);
}

TEST(DaySlots, EmptyDays) {
    EXPECT_EQ(build({}, RepairDaySettings(0, 0, 0)).rows.size(), 49);  // 6:00 to 18:00 by 15
    const DayList day = build({}, {30, 800, 1700});
    // From 8:00 to 17:00 by 30 minutes is 9 hours times 2 plus 1, giving 19 rows with both ends
    // included.
    EXPECT_EQ(day.rows.size(), 19);
    EXPECT_EQ(day.rows.first().time, 800);
    EXPECT_EQ(day.rows.last().time, 1700);
}

TEST(DaySlots, AppointmentsAmongTheGridTimes) {
    struct Case {
        const char* what;
        QList<ApptSlot> singles;
        DaySettings settings;
        QList<int> expected;
    };
    // Off-grid bookings slot in between grid rows. A late booking is reached by continuing the
    // slot steps past the end. An early one sits alone before the start, with no 7:30 row.
    const Case cases[] = {
        {"off-grid 8:10 between 8:00 and 8:15", {appt(810, "A")}, {15, 800, 830},
         {800, 810, 815, 830}},
        {"two at 9:00, no free 9:00", {appt(900, "A", 15, 1), appt(900, "B", 15, 2)},
         {30, 830, 930}, {830, 900, 900, 930}},
        {"late 19:00 after a 17:00 end", {appt(1900, "A")}, {30, 1600, 1700},
         {1600, 1630, 1700, 1730, 1800, 1830, 1900}},
        {"early 7:00 before an 8:00 start", {appt(700, "A")}, {30, 800, 900},
         {700, 800, 830, 900}},
    };
    for (const Case& c : cases) EXPECT_EQ(times(build(c.singles, c.settings).rows), c.expected) << c.what;
    const DayList two = build({appt(900, "A", 15, 1), appt(900, "B", 15, 2)}, {30, 830, 930});
    // Two bookings at one time keep their input order.
    EXPECT_EQ(two.rows[1].desc, "A");
    EXPECT_EQ(two.rows[2].desc, "B");
}

TEST(DaySlots, StatusFilterLeavesFreeRows) {
    // Filter 7 keeps only status-7 bookings, so A's 9:00 (status 1) becomes a free row rather than
    // disappearing.
    const DayList day =
        build({appt(900, "A", 15, 1, 1), appt(930, "B", 15, 2, 7)}, {30, 900, 1000}, {}, 7);
    EXPECT_EQ(times(day.rows), (QList<int>{900, 930, 1000}));
    EXPECT_TRUE(day.rows[0].isFree());
    EXPECT_EQ(day.rows[1].desc, "B");
}

TEST(DaySlots, OccurrencesFollowSinglesAndReplaceFreeRows) {
    RepeatAppt series;
    // A daily series from 1 Jan with frequency 1 falls on 5 Jan; its record is 9 and its stored
    // status 7.
    series.slot = appt(900, "Staff meeting", 15, 9, 7);
    series.rule.kind = RepeatDaily;
    series.rule.start = 20260101;
    series.rule.frequency = 1;
    series.hasExceptions = true;
    RepeatAppt empty = series;
    empty.slot.desc.clear();
    empty.hasExceptions = false;

    DayList day = build({appt(900, "Single", 15, 3)}, {30, 830, 930}, {series, empty});
    // The series occurrence follows the single at 9:00 as a second row. The copy without a
    // description adds no row.
    EXPECT_EQ(times(day.rows), (QList<int>{830, 900, 900, 930}));
    EXPECT_EQ(day.rows[1].desc, "Single");
    EXPECT_EQ(day.rows[2].desc, "Staff meeting");
    EXPECT_TRUE(day.rows[2].occurrence);
    // An occurrence row shows status 0, not the series' 7.
    EXPECT_EQ(day.rows[2].status, 0);

    // The exception list names the shown date; a row that is gone (no list) keeps its
    // occurrence; a list that could not be read fails the day rather than show the date.
    const auto excepted = BuildDaySlots({}, {series}, 20260105, {30, 900, 900}, 0, [](uint32_t) {
        return db::Result<QString>(QStringLiteral("20260104,20260105"));
    });
    EXPECT_TRUE(excepted->rows[0].isFree());
    const auto gone = BuildDaySlots({}, {series}, 20260105, {30, 900, 900}, 0,
                                    [](uint32_t) { return db::Result<QString>(QString()); });
    EXPECT_EQ(gone->rows[0].desc, "Staff meeting");
    const auto unread = BuildDaySlots({}, {series}, 20260105, {30, 900, 900}, 0, [](uint32_t) {
        return db::Result<QString>(db::Status(db::ErrorKind::Corrupt, "the memo chain is broken"));
    });
    EXPECT_EQ(unread.status().kind(), db::ErrorKind::Corrupt);
}

TEST(DaySlots, ContinuationMarks) {
    // A 45-minute crown at 9:00 on a 15-minute grid ends at 9:45. Its own row and the 9:15 and
    // 9:30 rows are marked within; 9:45 is not.
    ApptSlot long45 = appt(900, "Crown", 45, 1);
    long45.color = 0x00FF00;
    const DayList day = build({long45}, {15, 845, 1000});
    ASSERT_EQ(times(day.rows), (QList<int>{845, 900, 915, 930, 945, 1000}));
    EXPECT_FALSE(day.rows[0].within);
    EXPECT_TRUE(day.rows[1].within);
    EXPECT_TRUE(day.rows[2].within);
    EXPECT_TRUE(day.rows[3].within);
    EXPECT_FALSE(day.rows[4].within);
    // Covered rows carry the booking's colour.
    EXPECT_EQ(day.rows[2].color, 0x00FF00);
    // A short booked row inside keeps its own look.
    const DayList inner = build({appt(900, "Crown", 45, 1), appt(915, "Check", 15, 2)},
                                {15, 900, 945});
    EXPECT_FALSE(inner.rows[1].within);
    EXPECT_TRUE(inner.rows[2].within);
}

TEST(DaySlots, CappedAtTheListSize) {
    QList<ApptSlot> many;
    // 450 five-minute bookings at 9:00 plus the 145 grid rows from 6:00 to 18:00 overflow the
    // list.
    for (int i = 0; i < 450; ++i) many.append(appt(900, "Booked", 5, uint32_t(i + 1)));
    const DayList day = build(many, {5, 600, 1800});
    EXPECT_EQ(day.rows.size(), kMaxDayRows);
    EXPECT_TRUE(day.capped);
    // The list is cut at the end, so the grid still starts at 6:00.
    EXPECT_EQ(day.rows.first().time, 600);
}

}  // namespace
}  // namespace tolvenix
