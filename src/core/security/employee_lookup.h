#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <optional>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// What the logon, the rights test and the security window read of one Employee row.
struct EmployeeRow {
    uint32_t recordNumber = 0;
    QString code;  // EMPLOYEE, trimmed
    QString firstName;
    QString lastName;
    QString admin;  // ADMIN as stored
};

// Opens a cursor of its own on the Employee file. Like the shared cursor it hides rows marked
// deleted (PILOT_STAT 2), so an employee deleted on another workstation is not found.
db::Result<std::unique_ptr<db::Cursor>> OpenEmployeeCursor(const QString& path,
                                                           db::AccessMode mode);

EmployeeRow ReadEmployeeRow(db::Cursor& employees);

// Moves to the row whose code equals `code` (both trimmed), through the EMPLOYEE tag when the
// table has its index (the cursor is left in that order); nullopt, and the position is
// unspecified, when there is none; the failure of the search when it could not be made (a
// damaged index is not an employee that is missing).
db::Result<std::optional<EmployeeRow>> FindEmployee(db::Cursor& employees, const QString& code);

// ADMIN of every visible row, first to last; the read error when the walk fails part-way.
db::Result<QStringList> EmployeeAdmins(db::Cursor& employees);

}  // namespace tolvenix
