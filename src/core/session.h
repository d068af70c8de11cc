#pragma once

#include <QString>

namespace tolvenix {

// Who is logged on. Written only by the logon windows (and cleared when a practice opens
// without a logon); read by the rights test, new bill lines, audit rows and the windows that
// preselect an employee.

// The employee code typed at the last successful logon, trimmed; empty when no one is logged on.
extern QString LogonEmployee;
// The logged-on employee's default provider code, trimmed and upper-cased.
extern QString DefaultProvider;

// Forgets the logon: a practice opened without one must not inherit the previous employee.
void ClearLogon();

}  // namespace tolvenix
