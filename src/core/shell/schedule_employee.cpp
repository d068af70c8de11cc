/*
 * Walks the employee cursor from its first record, skips records with PILOT_STAT 2 or SCHEDULE
 * false, and compares trimmed codes.
 */
#include "core/shell/schedule_employee.h"

namespace tolvenix {

db::Result<std::optional<QString>> ScheduleEmployee(db::Cursor& employees,
                                                    const QString& defaultProvider) {
    const QString wanted = defaultProvider.trimmed();
    std::optional<QString> first;
    db::Status s = employees.first();
    for (; s && !employees.eof(); s = employees.next()) {
        if (employees.asNumber("PILOT_STAT") == 2 || !employees.asBool("SCHEDULE")) continue;
        const QString code = QString::fromStdString(employees.asString("EMPLOYEE")).trimmed();
        if (!wanted.isEmpty() && code == wanted) return std::optional<QString>(code);
        // Example: with default provider "B" and marked codes "C" and "A", nothing matches, so the
        // smallest code, "A", is answered.
        if (!first || code < *first) first = code;
    }
    if (!s) return s;
    return first;
}

}  // namespace tolvenix
