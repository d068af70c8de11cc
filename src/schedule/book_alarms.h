#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

#include "schedule/appt_slot.h"

namespace tolvenix {

// One alarm of the shown day.
struct AlarmEntry {
    int time = 0;  // HHMM
    QString desc;
    int lead = 0;  // minutes

    // Minutes after midnight at which it rings (negative: before midnight, never).
    int moment() const;
};

// The alarm list of the day list: rows with the alarm flag whose moment is later than now.
// The lead is minutes for unit 1, hours for unit 2, nothing for any other unit. Alarms ring
// only for the day that is today: any other shown day gives an empty list.
QList<AlarmEntry> LoadAlarms(const QList<ApptSlot>& rows, int shownYmd, const QDateTime& now);
// The entries whose moment has come.
QList<AlarmEntry> DueAlarms(const QList<AlarmEntry>& alarms, const QDateTime& now);
// "Appointment: " + the 12-hour time + a line break + the description.
QString AlarmMessage(const AlarmEntry& alarm);

// What one tick of the book's one-second timer does besides ringing alarms.
struct TickPlan {
    bool rollOver = false;  // the clock passed midnight: show today, not held until read
    bool reload = false;    // appointment locking's 10-second reload
};
// Only while the book is the active window with its employee cursor open; `markDate` is the
// date of the last such tick (the roll-over compares dates, not hours) and is moved on.
TickPlan PlanTick(const QDateTime& now, QDate& markDate, bool active, bool resourceOpen,
                  bool dayLocking, bool taskPaneOpen);

}  // namespace tolvenix
