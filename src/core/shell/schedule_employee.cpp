#include "core/shell/schedule_employee.h"

namespace tolvenix {

std::optional<QString> ScheduleEmployee(db::Cursor& employees, const QString& defaultProvider) {
    const QString wanted = defaultProvider.trimmed();
    std::optional<QString> first;
    for (db::Status s = employees.first(); s && !employees.eof(); s = employees.next()) {
        if (employees.asNumber("PILOT_STAT") == 2 || !employees.asBool("SCHEDULE")) continue;
        const QString code = QString::fromStdString(employees.asString("EMPLOYEE")).trimmed();
        if (!wanted.isEmpty() && code == wanted) return code;
        if (!first || code < *first) first = code;
    }
    return first;
}

}  // namespace tolvenix
