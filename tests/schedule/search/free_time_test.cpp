/*
 * Checks NextFreeSlot, which scans the rows BuildDaySlots makes for one day. It returns the index
 * of the first row in a time window with enough free time ahead, or a negative value when there is
 * none. A table covers the edge rules, and a seeded random comparison with a brute-force scan
 * covers the rest. A fixture test checks which stored appointments ReadFreeSearchDay counts as
 * busy.
 */
#include <QRandomGenerator>

#include "schedule/schedule_time.h"
#include "schedule/search/free_time.h"
#include "schedule/views/view_fixture.h"

namespace tolvenix::test {
namespace {

// A single appointment at an HHMM time with a length in minutes.
ApptSlot booked(int time, int length) {
    ApptSlot s;
    s.time = time;
    s.length = length;
    s.desc = QStringLiteral("Booked");
    s.recno = 1;
    return s;
}

// Lays out Monday Jan 5 with only the given singles and no series. The default settings give a
// 15-minute grid from 8:00 to 10:00.
QList<ApptSlot> day(const QList<ApptSlot>& singles, DaySettings settings = {15, 800, 1000}) {
    return BuildDaySlots(singles, {}, 20260105, settings, 0, {})->rows;
}

// from is a row index, not a time: with rows 800, 815, 830 and 845, from 3 starts at 845. Length 0
// asks only for a free row, even the last one at 1000. For a longer length, the gap to the next
// start must reach it: with 815 and 900 booked, 800 has 15 minutes and fails, while 830 has 30 and
// passes. A 105-minute booking ends at 945, leaving too little before the last row.
TEST(FreeTime, ScanRules) {
    struct Case {
        const char* what;
        QList<ApptSlot> singles;
        int from, start, end, length;
        int expectedTime;  // -1 none
    } cases[] = {
        {"length 0 offers the first free slot", {booked(800, 15)}, 0, 800, 1000, 0, 815},
        {"length 0 offers the last slot too", {booked(800, 120)}, 0, 800, 1000, 0, 1000},
        {"window start", {}, 0, 900, 1000, 30, 900},
        {"within a long appointment is not free", {booked(800, 45)}, 0, 800, 1000, 15, 845},
        {"block too short before the next", {booked(815, 15), booked(900, 15)}, 0, 800, 1000, 30,
         830},
        {"last two rows measure 15", {booked(800, 105)}, 0, 800, 1000, 30, -1},
        {"nothing after the window end", {}, 0, 800, 0, 0, -1},
        {"from skips earlier offers", {}, 3, 800, 1000, 0, 845},
    };
    for (const Case& c : cases) {
        const QList<ApptSlot> rows = day(c.singles);
        const int i = NextFreeSlot(rows, c.from, c.start, c.end, c.length);
        EXPECT_EQ(i < 0 ? -1 : rows[i].time, c.expectedTime) << c.what;
    }
    EXPECT_EQ(FreeDateText(20260105), "Monday, January 5, 2026");
}

// What a person would find: the first grid time in the window that no appointment covers and
// from which no appointment starts before the length has run (free time reaching the end of
// the day counts up to the last row's start).
int bruteForce(const QList<ApptSlot>& singles, const DaySettings& st, int start, int end,
               int length) {
    QList<int> times;
    // Grid times plus every appointment start, since an off-grid start adds a row of its own.
    for (int t = st.first; t <= st.last; t = AddMinutes(t, st.slot)) times.append(t);
    for (const ApptSlot& s : singles) times.append(s.time);
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    // Free time that runs to the end of the day is measured up to the last row's start.
    const int lastRow = HhmmToMinutes(times.last());
    for (int t : times) {
        // Times are sorted, so once past the window end nothing later can qualify.
        if (t > end) return -1;
        if (t < start) continue;
        const int m = HhmmToMinutes(t);
        bool free = true;
        int nextStart = lastRow;
        for (const ApptSlot& s : singles) {
            const int a = HhmmToMinutes(s.time);
            // A zero-length appointment still covers its own start minute.
            if (a <= m && m < a + std::max(s.length, 1)) free = false;
            if (a > m) nextStart = std::min(nextStart, a);
        }
        if (!free) continue;
        // A positive length needs that many minutes before the next start or the last row, and it
        // can never begin on the last row.
        if (length > 0 && (m == lastRow || nextStart - m < length)) continue;
        return t;
    }
    return -1;
}

TEST(FreeTime, MatchesABruteForceScan) {
    // The fixed seed keeps the 300 trials the same on every run.
    QRandomGenerator random(7);
    const DaySettings st{15, 800, 1700};
    for (int trial = 0; trial < 300; ++trial) {
        QList<ApptSlot> singles;
        // Appointments on the grid that do not overlap one another.
        for (int t = 800; t <= 1700;) {
            const int len = 15 * (1 + random.bounded(4));
            if (random.bounded(3) == 0) singles.append(booked(t, len));
            t = AddMinutes(t, random.bounded(3) == 0 ? len : 15);
        }
        // Lengths from 0 to 60 minutes in 15-minute steps, scanned from 9:00 to 16:00 in an 8:00
        // to 17:00 day.
        const int length = 15 * random.bounded(5);
        const QList<ApptSlot> rows = day(singles, st);
        const int i = NextFreeSlot(rows, 0, 900, 1600, length);
        EXPECT_EQ(i < 0 ? -1 : rows[i].time, bruteForce(singles, st, 900, 1600, length))
            << "trial " << trial;
    }
}

using FreeSearchDayTest = ViewTest;

// Cancelled (5) and missed (6) appointments leave their time free; rescheduled (4), confirmed (7)
// and series rows stay busy. So a 30-minute scan gets 8:00: 800 and 815 are free, and the
// rescheduled row at 830 ends the gap at exactly 30 minutes.
TEST_F(FreeSearchDayTest, CancelledAndMissedTimeIsFreeWhateverTheFilter) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "800"}, {"DESC", "Cancelled"}, {"STATUS", "5"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "815"}, {"DESC", "Missed"}, {"STATUS", "6"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "830"}, {"DESC", "Rescheduled"}, {"STATUS", "4"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "845"}, {"DESC", "Confirmed"}, {"STATUS", "7"}});
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "900"}, {"DESC", "Series"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}});
    auto series = LoadSeries(appt(), QStringLiteral("DR1"));
    ASSERT_TRUE(series.ok());
    auto rows = ReadFreeSearchDay(m_files.files, QStringLiteral("DR1"), 20260105,
                                  {15, 800, 1000}, *series);
    ASSERT_TRUE(rows.ok());
    QStringList busy;
    for (const ApptSlot& r : *rows)
        if (!r.isFree()) busy.append(r.desc);
    EXPECT_EQ(busy, (QStringList{"Rescheduled", "Confirmed", "Series"}));
    EXPECT_EQ((*rows)[NextFreeSlot(*rows, 0, 800, 1000, 30)].time, 800);
}

}  // namespace
}  // namespace tolvenix::test
