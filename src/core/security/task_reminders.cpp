#include "core/security/task_reminders.h"

#include <algorithm>
#include <utility>

namespace tolvenix {

db::Result<std::vector<uint32_t>> DueTaskReminders(db::Cursor& tasks, const QString& employeeCode,
                                                   const QDateTime& now) {
    const QString employee = employeeCode.trimmed();
    const int32_t today = int32_t(now.date().toJulianDay());
    std::vector<std::pair<int32_t, uint32_t>> due;  // date, record number
    db::Status s = tasks.first();
    for (; s && !tasks.eof(); s = tasks.next()) {
        if (tasks.asNumber("PILOT_STAT") == 2) continue;
        if (QString::fromStdString(tasks.asString("EMPLOYEE")).trimmed() != employee) continue;
        if (tasks.asString("REMINDER") != "Y") continue;
        const int32_t date = tasks.asDate("DATE");
        if (date - int32_t(tasks.asNumber("REMIND_DAY")) > today) continue;
        due.emplace_back(date, tasks.recordNumber());
    }
    if (!s) return s;
    // Equal keys stand in record order in the index, as the stable sort keeps them.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<uint32_t> rows;
    for (const auto& [date, recno] : due) rows.push_back(recno);
    return rows;
}

}  // namespace tolvenix
