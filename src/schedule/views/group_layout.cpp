/*
 * Keeps the group view's column list in the Employee file itself: GROUP holds a column's position
 * and GROUPWIDTH its width, and a row blank in both is not shown. ReadGroupLayout walks the file
 * in GROUP order when a layout is saved and in EMPLOYEE order otherwise; on success it leaves the
 * EMPLOYEE index set. SaveGroupLayout blanks every row, then writes the columns back.
 */
#include "schedule/views/group_layout.h"

#include <QSet>

#include "schedule/views/view_book.h"

namespace tolvenix {

namespace {

// Whether an employee keeps a book, or the failure of the walk (not taken for "nobody").
db::Result<bool> anyScheduled(db::Cursor& employees) {
    db::Status s = employees.first();
    // Stops at the first scheduled row; a failing step returns its status.
    for (; s && !employees.eof(); s = employees.next())
        if (employees.asBool("SCHEDULE")) return true;
    if (!s) return s;
    return false;
}

// Whether a layout was saved, or the failure of its read (not taken for "none saved").
db::Result<bool> savedLayoutExists(db::Cursor& employees) {
    if (db::Status s = employees.setIndex("GROUP"); !s) return s;
    if (db::Status s = employees.last(); !s) return s;
    // A layout counts as saved when the last row in GROUP order has a width of at least 1.
    return !employees.eof() && employees.asNumber("GROUPWIDTH") >= 1;
}

}  // namespace

db::Result<QList<GroupColumn>> ReadGroupLayout(db::Cursor& employees, bool reset) {
    // The cursor is refreshed first so rows changed through other cursors are seen.
    if (db::Status s = employees.refresh(); !s) return s;
    if (db::Status s = employees.setIndex("EMPLOYEE"); !s) return s;
    const db::Result<bool> anyBook = anyScheduled(employees);
    if (!anyBook) return anyBook.status();
    const bool scheduled = *anyBook;
    const db::Result<bool> layout = reset ? db::Result<bool>(false) : savedLayoutExists(employees);
    if (!layout) return layout.status();
    const bool saved = *layout;
    // savedLayoutExists left the GROUP index set; without a saved layout the walk goes in EMPLOYEE
    // order.
    if (!saved) {
        if (db::Status s = employees.setIndex("EMPLOYEE"); !s) return s;
    }
    QList<GroupColumn> columns;
    // The body is also entered after a failed step, only to return that status; the walk ends at
    // the end of the file or at kMaxGroupColumns columns.
    for (db::Status s = employees.first();
         !s || (!employees.eof() && columns.size() < kMaxGroupColumns); s = employees.next()) {
        if (!s) return s;
        // When nobody keeps a book every employee is listed; otherwise only those with SCHEDULE,
        // and with a saved layout only those of them whose width is at least 1.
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
        // Across the columns' employees: earliest positive FIRST_APPT, latest LAST_APPT and
        // shortest positive APPT_LEN, each 0 when none was found, then repaired; employees not
        // found are skipped.
        if (f > 0 && (first == 0 || f < first)) first = f;
        last = std::max(last, l);
        if (len > 0 && (slot == 0 || len < slot)) slot = len;
    }
    failures.report();
    return RepairDaySettings(slot, first, last);
}

void SaveGroupLayout(db::Cursor& employees, const QList<GroupColumn>& columns) {
    // A row whose edit fails keeps its old place (the layout is only a preference); a failed
    // walk or search is reported once.
    FirstFailure failures;
    db::Status walk = employees.first();
    for (; walk && !employees.eof(); walk = employees.next()) {
        if (employees.isBlank("GROUP") && employees.isBlank("GROUPWIDTH")) continue;
        db::Status e = employees.edit();
        if (e) e = employees.setBlank("GROUP");
        if (e) e = employees.setBlank("GROUPWIDTH");
        if (e) e = employees.post();
        if (!e) employees.cancel();
    }
    failures.failed(walk);
    QSet<QString> saved;
    int position = 0;
    for (const GroupColumn& c : columns) {
        // Positions count every list entry, so a skipped duplicate or an unfound employee leaves a
        // gap; a duplicate keeps its first position.
        ++position;
        if (saved.contains(c.employee) || !SeekEmployee(&employees, c.employee, failures)) continue;
        saved.insert(c.employee);
        db::Status e = employees.edit();
        if (e) e = employees.setNumber("GROUP", position);
        // A width of at least 1 is stored so the row counts as saved when read back.
        if (e) e = employees.setNumber("GROUPWIDTH", std::max(c.width, 1));
        if (e) e = employees.post();
        if (!e) employees.cancel();
    }
    failures.report();
}

}  // namespace tolvenix
