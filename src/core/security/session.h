#pragma once

#include <QString>

namespace tolvenix {

// Who is logged on to the open practice. Both are cleared whenever a practice opens, so an
// employee of the previous practice never carries over to the next one.
QString LogonEmployee();
void SetLogonEmployee(const QString& code);
// The logged-on employee's default provider code.
QString DefaultProvider();
void SetDefaultProvider(const QString& code);
void ClearLogon();

}  // namespace tolvenix
