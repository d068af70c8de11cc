/*
 * HasPasswordClearance decides one right from Firm.OPTIONS, the logon code and that employee's
 * ADMIN. OptionsWithPasswordSecurity rewrites OPTIONS so that its security flag is on exactly
 * while some ADMIN holds PasswordSettings.
 */
#include "core/security/rights.h"

#include "core/security/rights_admin.h"
#include "core/security/rights_options.h"
#include "core/security/rights_tree.h"

namespace tolvenix {

bool HasPasswordClearance(const QString& firmOptions, const QString& logonEmployee,
                          const std::optional<QString>& logonEmployeeAdmin, uint16_t right) {
    if (!PracticeOptions(firmOptions).passwordSecurity()) return right != Right::Audit;
    if (logonEmployee.trimmed().isEmpty()) return true;
    // With security on and someone logged on, a row that is gone refuses every right.
    if (!logonEmployeeAdmin) return false;
    return EmployeeAdmin(*logonEmployeeAdmin).holds(right);
}

bool PasswordSecurityOn(const QStringList& employeeAdmins) {
    for (const QString& admin : employeeAdmins)
        if (EmployeeAdmin(admin).holds(Right::PasswordSettings)) return true;
    return false;
}

QString OptionsWithPasswordSecurity(const QString& firmOptions, const QStringList& employeeAdmins) {
    PracticeOptions options(firmOptions);
    options.setPasswordSecurity(PasswordSecurityOn(employeeAdmins));
    return options.text();
}

}  // namespace tolvenix
