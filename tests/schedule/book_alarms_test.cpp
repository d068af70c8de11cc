#include <gtest/gtest.h>

#include "schedule/book_alarms.h"

namespace tolvenix {
namespace {

ApptSlot alarmRow(int time, int lead, int unit, const char* desc = "Visit") {
    ApptSlot s;
    s.time = time;
    s.desc = QString::fromLatin1(desc);
    s.recno = 1;
    s.alarm = true;
    s.alarmLead = lead;
    s.alarmUnit = unit;
    return s;
}

const QDate kToday(2026, 1, 5);

TEST(BookAlarms, MomentsAndRinging) {
    const QList<ApptSlot> rows = {alarmRow(1430, 15, 1, "Minutes"), alarmRow(1430, 2, 3, "Days"),
                                  alarmRow(30, 1, 2, "Before midnight"),
                                  alarmRow(1600, 1, 2, "Hours")};
    const QDateTime morning(kToday, QTime(9, 0));
    QList<AlarmEntry> list = LoadAlarms(rows, 20260105, morning);
    ASSERT_EQ(list.size(), 3);  // 0:30 less an hour never comes
    EXPECT_TRUE(DueAlarms(list, QDateTime(kToday, QTime(14, 14))).isEmpty());
    const auto at1415 = DueAlarms(list, QDateTime(kToday, QTime(14, 15, 1)));
    ASSERT_EQ(at1415.size(), 1);
    EXPECT_EQ(AlarmMessage(at1415[0]), "Appointment: 2:30\nMinutes");
    // Two due at one tick ring one after the other; a rebuilt list leaves them out.
    const QDateTime later(kToday, QTime(15, 0));
    EXPECT_EQ(DueAlarms(list, later).size(), 3);
    EXPECT_EQ(LoadAlarms(rows, 20260105, later).size(), 0);
    EXPECT_EQ(LoadAlarms(rows, 20260105, QDateTime(kToday, QTime(14, 20))).size(), 2);
}

TEST(BookAlarms, OnlyTodayRings) {
    const QList<ApptSlot> rows = {alarmRow(1430, 15, 1)};
    EXPECT_TRUE(LoadAlarms(rows, 20260106, QDateTime(kToday, QTime(9, 0))).isEmpty());
    EXPECT_TRUE(LoadAlarms(rows, 20260104, QDateTime(kToday, QTime(9, 0))).isEmpty());
}

TEST(BookAlarms, TickPlan) {
    QDate mark = kToday;
    // Not the active window: nothing, the mark stays.
    EXPECT_FALSE(PlanTick(QDateTime(kToday.addDays(1), QTime(0, 0, 1)), mark, false, true, true,
                          true).rollOver);
    EXPECT_EQ(mark, kToday);
    // The first active tick after midnight rolls over, once; every night.
    EXPECT_TRUE(PlanTick(QDateTime(kToday.addDays(1), QTime(7, 0, 1)), mark, true, true, true,
                         true).rollOver);
    EXPECT_FALSE(PlanTick(QDateTime(kToday.addDays(1), QTime(7, 0, 2)), mark, true, true, true,
                          true).rollOver);
    // Same hour a day later still rolls over: dates are compared, not hours.
    EXPECT_TRUE(PlanTick(QDateTime(kToday.addDays(2), QTime(7, 0, 3)), mark, true, true, true,
                         true).rollOver);
    // The reload: appointment locking, every tick whose seconds are a multiple of 10.
    EXPECT_TRUE(PlanTick(QDateTime(kToday.addDays(2), QTime(7, 0, 10)), mark, true, true, false,
                         true).reload);
    EXPECT_FALSE(PlanTick(QDateTime(kToday.addDays(2), QTime(7, 0, 11)), mark, true, true, false,
                          true).reload);
    EXPECT_FALSE(PlanTick(QDateTime(kToday.addDays(2), QTime(7, 0, 20)), mark, true, true, true,
                          true).reload);
}

}  // namespace
}  // namespace tolvenix
