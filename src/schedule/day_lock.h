#pragma once

#include <QString>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kDayReadOnlyText =
    QStringLiteral("Read only.  The day selected is in use by another workstation.");
inline const QString kScheduleDayInUseMessage =
    QStringLiteral("This schedule day is in use on another workstation.");
inline const QString kApptDayInUseMessage =
    QStringLiteral("This appointment day is in use on another workstation.");

// One workstation's hold on an employee's day under day locking: the ScheduleLock row
// (REPEAT 0, EMPLOYEE, DATE) held in edit, so its record lock refuses the day to the other
// workstations until the hold is released (another day taken, the book closed, the program
// ended). `locks` is the data module's one ScheduleLock cursor.

// Releases any day held, then takes the day: finds its row, or appends one and settles with
// the other workstations on the first row of the key (a duplicate appended at the same moment
// is removed), then holds it. Locked when another workstation holds the day.
db::Status HoldDay(db::Cursor& locks, const QString& employee, int ymd);
void ReleaseDayHold(db::Cursor& locks);
bool DayHeld(const db::Cursor& locks);

}  // namespace tolvenix
