#pragma once

#include <QString>
#include <optional>

namespace tolvenix {

inline constexpr char kInvalidEmployeeMessage[] = "Invalid employee code entered.";
inline constexpr char kInvalidPasswordMessage[] = "Invalid password entered.";

// The logon dialog asks for a password only while password security is on; when the practice
// table is not open (firmOptions nullopt) it asks. The sign-on window after a log-off always
// asks.
bool LogonDialogAsksPassword(const std::optional<QString>& firmOptions);

enum class LogonOutcome { Accepted, UnknownEmployee, WrongPassword };

struct LogonResult {
    LogonOutcome outcome = LogonOutcome::UnknownEmployee;
    bool endProgram = false;  // the third wrong password of one showing
    QString logonEmployee;    // when accepted: the trimmed code
    QString defaultProvider;  // when accepted: from the employee's ADMIN
};

// The checks of one showing of a logon window; the window shows the outcome's message.
class LogonAttempts {
public:
    static constexpr int kMaxFailures = 3;

    // Called when the window is shown.
    void reset() { m_failures = 0; }
    int failures() const { return m_failures; }

    // employeeAdmin: ADMIN of the employee row whose code is the typed code, nullopt when
    // there is none. The password is compared only when askPassword is set.
    LogonResult check(const QString& typedCode, const std::optional<QString>& employeeAdmin,
                      const QString& typedPassword, bool askPassword);

private:
    int m_failures = 0;
};

}  // namespace tolvenix
