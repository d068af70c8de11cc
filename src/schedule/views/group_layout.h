#pragma once

#include <QList>
#include <QString>

#include "schedule/day_slots.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// One employee column of the group view.
struct GroupColumn {
    QString employee;
    QString name;
    int width = 0;  // pixels; 0 for the standard width
};

inline constexpr int kMaxGroupColumns = 60;

// The group view's columns from the Employee file (its own cursor, every row): the saved
// layout in GROUP order when there is one and `reset` is false, else every employee in
// EMPLOYEE order. When some employee is marked SCHEDULE only those are taken, and under a
// saved layout only those with a GROUPWIDTH of at least 1; with none marked every employee is.
// At most 60 columns. The cursor is left on the tag EMPLOYEE.
db::Result<QList<GroupColumn>> ReadGroupLayout(db::Cursor& employees, bool reset);

// The group's rows: the smallest first time above 0, the largest last time, the smallest slot
// length above 0 of the columns' employees, replaced as the day's settings are when invalid.
DaySettings GroupDaySettings(db::Cursor& employees, const QList<GroupColumn>& columns);

// Saves the layout: every row's GROUP and GROUPWIDTH emptied (a row that cannot be edited is
// passed over), then each column's employee gets its position and width (an employee shown
// twice is saved at its first column).
void SaveGroupLayout(db::Cursor& employees, const QList<GroupColumn>& columns);

}  // namespace tolvenix
