#include "core/security/task_reminders.h"

#include <algorithm>
#include <utility>

#include "core/data/cursor_seek.h"

namespace tolvenix {

namespace {

bool isDue(db::Cursor& tasks, const QString& employee, int32_t today) {
    if (tasks.asNumber("PILOT_STAT") == 2) return false;
    if (QString::fromStdString(tasks.asString("EMPLOYEE")).trimmed() != employee) return false;
    if (tasks.asString("REMINDER") != "Y") return false;
    return tasks.asDate("DATE") - int32_t(tasks.asNumber("REMIND_DAY")) <= today;
}

}  // namespace

db::Result<std::vector<uint32_t>> DueTaskReminders(db::Cursor& tasks, const QString& employeeCode,
                                                   const QDateTime& now) {
    const QString employee = employeeCode.trimmed();
    const int32_t today = int32_t(now.date().toJulianDay());
    std::vector<uint32_t> rows;
    // The REMINDER tag holds the employee's reminders together, in date order.
    if (tasks.setIndex("REMINDER")) {
        const std::string prefix =
            PaddedField(tasks, "EMPLOYEE", employee.toStdString()) + std::string("Y");
        if (db::Status s = tasks.setRange(db::IndexKey::text(prefix), db::IndexKey::text(prefix));
            !s)
            return s;
        db::Status s = tasks.first();
        for (; s && !tasks.eof(); s = tasks.next()) {
            if (isDue(tasks, employee, today)) rows.push_back(tasks.recordNumber());
        }
        if (!s) return s;
        return rows;
    }
    // A task table without its tags is read whole.
    std::vector<std::pair<int32_t, uint32_t>> due;  // date, record number
    db::Status s = tasks.first();
    for (; s && !tasks.eof(); s = tasks.next()) {
        if (isDue(tasks, employee, today)) due.emplace_back(tasks.asDate("DATE"), tasks.recordNumber());
    }
    if (!s) return s;
    // Equal keys stand in record order in the index, as the stable sort keeps them.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (const auto& [date, recno] : due) rows.push_back(recno);
    return rows;
}

}  // namespace tolvenix
