#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "tolvenix/db/cursor.h"
#include "schedule/appt_slot.h"

namespace tolvenix {

// The month calendar: 6 week rows of 7 days, Sunday first. Positions run 0 to 41 row by row.
struct MonthLayout {
    int year = 0;
    int month = 0;
    int firstWeekday = 1;  // of the 1st, 1 Sunday to 7 Saturday
    int length = 0;        // days of the month
    std::array<int, 42> days{};  // day numbers; the months before and after fill the edges
    int rows = 5;  // 6 when the Sunday of row 6 holds a number above 6

    // The date of the position when it holds a day of the shown month, else 0.
    int dateAt(int position) const;
    int positionOf(int day) const { return firstWeekday - 1 + day - 1; }
};
MonthLayout LayoutMonth(int ymd);

// A day line: "0 " + DESC for an untimed appointment, "1 " + TASK for an open task,
// "2 %4.4d %s" for a timed appointment; a day's lines sort as text, case-insensitively.
QString MonthApptLine(int time, const QString& desc);
QString MonthTaskLine(const QString& task);
void SortMonthLines(QStringList& lines);

// The lines of one employee's day: its open tasks, every single appointment whatever its
// status, and the occurrences of the loaded series. The Task cursor is put on the order the
// read needs each time.
db::Result<QStringList> ReadMonthDay(db::Cursor* task, db::Cursor& appt, const QString& employee,
                                     int ymd, const QList<RepeatAppt>& series);

}  // namespace tolvenix
