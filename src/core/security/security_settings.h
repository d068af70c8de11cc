#pragma once

#include <QString>

#include "core/security/rights_tree.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline constexpr char kSelectEmployeeFirstMessage[] = "You must first select an employee.";
inline constexpr char kPasswordMismatchMessage[] =
    "Verified password does not match main password.";
inline constexpr char kEmployeeInUseMessage[] = "Employee in use on another workstation.";
// The chosen employee's row was deleted (here or on another workstation) before it was saved.
inline constexpr char kEmployeeGoneMessage[] = "The selected employee is no longer on file.";
// Shown when the password-security switch cannot be written to the practice record: the
// employees' rights were saved, but the practice would keep asking (or not asking) for
// passwords as before.
inline constexpr char kSecuritySwitchNotSavedMessage[] =
    "Password security could not be switched on or off because the practice record could not "
    "be saved. Please try again.";

// What the security window edits for one employee.
struct SecuritySettings {
    RightChecks checks{};
    QString password;  // as typed; empty keeps the stored password
    QString provider;  // the default provider code
    bool audit = false;
    bool removePassword = false;  // the stored password goes (the typed one is ignored)
};

// The ADMIN the security window stores: the right flags by the group rule, the salted hash of a
// newly typed password (the stored one stays when none was typed; none at all when the password
// is removed), the default provider and the audit flag. Every other position keeps its stored character.
QString AdminWithSecuritySettings(const QString& storedAdmin, const QString& employeeCode,
                                  const SecuritySettings& settings);

// Recomputes password security from every visible employee (on while one holds the
// password-settings right) and writes it to Firm.OPTIONS of the practice row, leaving the
// other positions as stored. The error when a table cannot be read or the row not written.
db::Status SavePasswordSecurity(db::Cursor& employees, db::Cursor& firm);

}  // namespace tolvenix
