/*
 * Builds the shown day's alarm entries, picks those whose moment has come and plans the one-second
 * tick's other work. LoadAlarms keeps only alarms still ahead of the time it is given, and
 * DueAlarms then filters that list against a later time.
 */
#include "schedule/book_alarms.h"

#include "schedule/schedule_time.h"

namespace tolvenix {

int AlarmEntry::moment() const {
    // The header gives the moment in minutes after midnight, so a 0915 alarm with a 30-minute lead
    // rings at 555 - 30 = 525, which is 8:45.
    return HhmmToMinutes(time) - lead;
}

namespace {

int leadMinutes(const ApptSlot& row) {
    switch (row.alarmUnit) {
        case 1: return row.alarmLead;
        case 2: return row.alarmLead * 60;
        default: return 0;
    }
}

int minutesOf(const QDateTime& now) {
    return now.time().hour() * 60 + now.time().minute();
}

}  // namespace

QList<AlarmEntry> LoadAlarms(const QList<ApptSlot>& rows, int shownYmd, const QDateTime& now) {
    QList<AlarmEntry> alarms;
    const QDate today = now.date();
    // The shown date is compared with today as the YYYYMMDD integer built from year, month and
    // day.
    if (shownYmd != today.year() * 10000 + today.month() * 100 + today.day()) return alarms;
    for (const ApptSlot& row : rows) {
        if (!row.alarm || row.isFree()) continue;
        const AlarmEntry entry{row.time, row.desc, leadMinutes(row)};
        // Only alarms strictly later are kept: one whose moment equals the current minute at load
        // time is dropped, as is one with a negative moment.
        if (entry.moment() > minutesOf(now)) alarms.append(entry);
    }
    return alarms;
}

QList<AlarmEntry> DueAlarms(const QList<AlarmEntry>& alarms, const QDateTime& now) {
    QList<AlarmEntry> due;
    for (const AlarmEntry& a : alarms)
        if (a.moment() >= 0 && a.moment() <= minutesOf(now)) due.append(a);
    return due;
}

QString AlarmMessage(const AlarmEntry& alarm) {
    return QStringLiteral("Appointment: ") + TwelveHourText(alarm.time) + QLatin1Char('\n') +
           alarm.desc;
}

TickPlan PlanTick(const QDateTime& now, QDate& markDate, bool active, bool resourceOpen,
                  bool dayLocking, bool taskPaneOpen) {
    TickPlan plan;
    if (!active || !resourceOpen) return plan;
    // An unset markDate, as on the first qualifying tick, never rolls over; it is set here so the
    // next tick compares against this date.
    plan.rollOver = markDate.isValid() && now.date() > markDate;
    markDate = now.date();
    // second() % 10 == 0 holds at seconds 0, 10, ... 50, so a tick each second reloads about every
    // ten seconds.
    plan.reload = !dayLocking && taskPaneOpen && now.time().second() % 10 == 0;
    return plan;
}

}  // namespace tolvenix
