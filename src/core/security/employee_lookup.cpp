/*
 * These functions read the Employee file. OpenEmployeeCursor opens a cursor that hides rows whose
 * PILOT_STAT is 2. FindEmployee moves that cursor to a code, by seek or by walk, and
 * ReadEmployeeRow copies the current row. EmployeeAdmins collects ADMIN from every visible row. A
 * failed read is returned as a status, so it stays distinct from an employee who is absent.
 */
#include "core/security/employee_lookup.h"

#include <QFile>

namespace tolvenix {
namespace {

constexpr char kVisibleEmployees[] = "PILOT_STAT <> 2";
constexpr char kEmployeeTag[] = "EMPLOYEE";

QString text(db::Cursor& cursor, const char* field) {
    return QString::fromStdString(cursor.asString(field));
}

}  // namespace

db::Result<std::unique_ptr<db::Cursor>> OpenEmployeeCursor(const QString& path,
                                                           db::AccessMode mode) {
    auto cursor = db::Cursor::open(QFile::encodeName(path).toStdString(), mode);
    if (!cursor) return cursor.status();
    if (db::Status status = (*cursor)->setFilter(kVisibleEmployees); !status) return status;
    return cursor;
}

EmployeeRow ReadEmployeeRow(db::Cursor& employees) {
    EmployeeRow row;
    row.recordNumber = employees.recordNumber();
    row.code = text(employees, "EMPLOYEE").trimmed();
    row.firstName = text(employees, "FIRSTNAME").trimmed();
    row.lastName = text(employees, "LASTNAME").trimmed();
    row.admin = text(employees, "ADMIN");
    return row;
}

db::Result<std::optional<EmployeeRow>> FindEmployee(db::Cursor& employees, const QString& code) {
    using Found = std::optional<EmployeeRow>;
    const QString wanted = code.trimmed();
    // A blank code is absent at once, and the cursor is not moved.
    if (wanted.isEmpty()) return Found();
    db::Status ordered;
    // A default Status counts as success, so a cursor already on the EMPLOYEE tag goes straight to
    // the seek.
    if (employees.indexName() != kEmployeeTag) ordered = employees.setIndex(kEmployeeTag);
    if (ordered) {
        auto found = employees.seek(db::IndexKey::text(wanted.toStdString()));
        if (!found) return found.status();
        return *found ? Found(ReadEmployeeRow(employees)) : Found();
    }
    // A table without its index (before a rebuild) is still small enough to walk; an index
    // that is there but cannot be read is the failure.
    if (ordered.kind() != db::ErrorKind::NotFound) return ordered;
    db::Status s = employees.first();
    // The walk stops at eof or at the first failed step, and s carries that failure out of the
    // loop.
    for (; s && !employees.eof(); s = employees.next()) {
        if (text(employees, "EMPLOYEE").trimmed() == wanted) return Found(ReadEmployeeRow(employees));
    }
    // A failed first() or next() is returned, so it is never reported as "no such employee".
    if (!s) return s;
    return Found();
}

db::Result<QStringList> EmployeeAdmins(db::Cursor& employees) {
    QStringList admins;
    db::Status s = employees.first();
    for (; s && !employees.eof(); s = employees.next()) admins << text(employees, "ADMIN");
    if (!s) return s;
    return admins;
}

}  // namespace tolvenix
