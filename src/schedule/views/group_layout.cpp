#include "schedule/views/group_layout.h"

#include <QSet>

#include "schedule/views/view_book.h"

namespace tolvenix {

namespace {

bool anyScheduled(db::Cursor& employees) {
    for (db::Status s = employees.first(); s && !employees.eof(); s = employees.next())
        if (employees.asBool("SCHEDULE")) return true;
    return false;
}

bool savedLayoutExists(db::Cursor& employees) {
    if (!employees.setIndex("GROUP") || !employees.last() || employees.eof()) return false;
    return employees.asNumber("GROUPWIDTH") >= 1;
}

}  // namespace

db::Result<QList<GroupColumn>> ReadGroupLayout(db::Cursor& employees, bool reset) {
    if (db::Status s = employees.refresh(); !s) return s;
    if (db::Status s = employees.setIndex("EMPLOYEE"); !s) return s;
    const bool scheduled = anyScheduled(employees);
    const bool saved = !reset && savedLayoutExists(employees);
    if (!saved) {
        if (db::Status s = employees.setIndex("EMPLOYEE"); !s) return s;
    }
    QList<GroupColumn> columns;
    for (db::Status s = employees.first(); !employees.eof() && columns.size() < kMaxGroupColumns;
         s = employees.next()) {
        if (!s) return s;
        if (scheduled && !employees.asBool("SCHEDULE")) continue;
        const int width = int(employees.asNumber("GROUPWIDTH"));
        if (scheduled && saved && width < 1) continue;
        columns.append({QString::fromStdString(employees.asString("EMPLOYEE")),
                        EmployeeName(employees), saved ? std::max(width, 0) : 0});
    }
    if (db::Status s = employees.setIndex("EMPLOYEE"); !s) return s;
    return columns;
}

DaySettings GroupDaySettings(db::Cursor& employees, const QList<GroupColumn>& columns) {
    int first = 0, last = 0, slot = 0;
    FirstFailure failures;
    for (const GroupColumn& c : columns) {
        if (!SeekEmployee(&employees, c.employee, failures)) continue;
        const int f = int(employees.asNumber("FIRST_APPT"));
        const int l = int(employees.asNumber("LAST_APPT"));
        const int len = int(employees.asNumber("APPT_LEN"));
        if (f > 0 && (first == 0 || f < first)) first = f;
        last = std::max(last, l);
        if (len > 0 && (slot == 0 || len < slot)) slot = len;
    }
    failures.report();
    return RepairDaySettings(slot, first, last);
}

void SaveGroupLayout(db::Cursor& employees, const QList<GroupColumn>& columns) {
    for (db::Status s = employees.first(); s && !employees.eof(); s = employees.next()) {
        if (employees.isBlank("GROUP") && employees.isBlank("GROUPWIDTH")) continue;
        db::Status e = employees.edit();
        if (e) e = employees.setBlank("GROUP");
        if (e) e = employees.setBlank("GROUPWIDTH");
        if (e) e = employees.post();
        if (!e) employees.cancel();
    }
    QSet<QString> saved;
    int position = 0;
    FirstFailure failures;
    for (const GroupColumn& c : columns) {
        ++position;
        if (saved.contains(c.employee) || !SeekEmployee(&employees, c.employee, failures)) continue;
        saved.insert(c.employee);
        db::Status e = employees.edit();
        if (e) e = employees.setNumber("GROUP", position);
        if (e) e = employees.setNumber("GROUPWIDTH", std::max(c.width, 1));
        if (e) e = employees.post();
        if (!e) employees.cancel();
    }
    failures.report();
}

}  // namespace tolvenix
