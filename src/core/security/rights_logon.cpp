/*
 * Decides whether the logon dialog asks for a password, and checks each logon attempt against the
 * employee's ADMIN while counting wrong passwords over one showing of the window.
 */
#include "core/security/rights_logon.h"

#include "core/security/rights_admin.h"
#include "core/security/rights_options.h"

namespace tolvenix {

bool LogonDialogAsksPassword(const std::optional<QString>& firmOptions) {
    return !firmOptions || PracticeOptions(*firmOptions).passwordSecurity();
}

LogonResult LogonAttempts::check(const QString& typedCode,
                                 const std::optional<QString>& employeeAdmin,
                                 const QString& typedPassword, bool askPassword) {
    LogonResult result;
    // When no employee row matches, the result stays UnknownEmployee and the failure count does
    // not grow.
    if (!employeeAdmin) return result;
    const QString code = typedCode.trimmed();
    const EmployeeAdmin admin(*employeeAdmin);
    if (askPassword && !admin.passwordMatches(code, typedPassword)) {
        result.outcome = LogonOutcome::WrongPassword;
        // The third wrong password, with failures going from 2 to 3, sets endProgram.
        result.endProgram = ++m_failures >= kMaxFailures;
        return result;
    }
    result.outcome = LogonOutcome::Accepted;
    result.logonEmployee = code;
    result.defaultProvider = admin.defaultProvider();
    return result;
}

}  // namespace tolvenix
