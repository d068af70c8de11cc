#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace tolvenix {

inline constexpr char kClearanceRefusedMessage[] =
    "Password clearance does not allow access to this feature.";

// The rights test's answer for the logged-on employee. Refused because the employee's row could
// not be read, the failure has been told and no refusal message follows it (the employee may
// hold every right).
struct Clearance {
    Clearance(bool granted = false) : granted(granted) {}  // a plain answer, granted or refused
    static Clearance unread() {
        Clearance c;
        c.failureTold = true;
        return c;
    }
    explicit operator bool() const { return granted; }
    bool granted = false;
    bool failureTold = false;
};

// The rights test. firmOptions is Firm.OPTIONS as stored; logonEmployee the code of the
// logged-on employee (empty when the logon was skipped); logonEmployeeAdmin that employee's
// ADMIN, or nullopt when the row is no longer in the employee table.
// - Security off: every right but the audit flag (124) is granted.
// - No one logged on: every right is granted.
// - Otherwise ADMIN must hold "X" at position right + 1; when the employee's row is gone
//   nothing is granted, so a deleted employee cannot go on working.
bool HasPasswordClearance(const QString& firmOptions, const QString& logonEmployee,
                          const std::optional<QString>& logonEmployeeAdmin, uint16_t right);

// Password security is on while some employee holds the password-settings right.
bool PasswordSecurityOn(const QStringList& employeeAdmins);
// Firm.OPTIONS with the password-security position recomputed from the employees' ADMIN.
QString OptionsWithPasswordSecurity(const QString& firmOptions, const QStringList& employeeAdmins);

}  // namespace tolvenix
