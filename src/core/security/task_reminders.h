#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The tasks whose reminder is due for an employee: REMINDER "Y", EMPLOYEE equal to the code,
// and DATE less REMIND_DAY days not later than `now` (a task without a date is always due).
// Record numbers in the order of the REMINDER tag (employee, flag, date); rows marked deleted
// are skipped as the shared cursor skips them. The read error when the walk fails.
db::Result<std::vector<uint32_t>> DueTaskReminders(db::Cursor& tasks, const QString& employeeCode,
                                                   const QDateTime& now);

}  // namespace tolvenix
