#pragma once

#include <QString>
#include <optional>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Shown instead of opening the appointment book when no employee is marked for it: the book
// cannot show a column without one.
inline constexpr char kNoScheduledEmployeeMessage[] =
    "You must first mark at least one employee to be shown in the scheduler.";

// The employee the appointment book opens on: the default provider when that employee is
// marked for the book (SCHEDULE), else the first marked employee by code; nullopt when no
// visible employee is marked. A failed read of the employees is the answer, never the end of
// them.
db::Result<std::optional<QString>> ScheduleEmployee(db::Cursor& employees,
                                                    const QString& defaultProvider);

}  // namespace tolvenix
