#pragma once

#include <QPointer>

#include "core/security/logon_data.h"
#include "core/ui/kit/code_edit.h"
#include "core/ui/security/employee_logon_form.h"
#include "core/ui/security/security_form.h"

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;
struct MainFormSeams;

// The logon side of the main window over the data module's practice: the rights test and the
// employee check, the sign-on after a log-off or the idle time-out, the due task reminders at
// first show, the security window and the logon dialog. The logon windows read the practice
// through cursors of their own, never moving the shared ones.
//
// Start-up: make it, fillSeams() before the main window, attach() once the main window is
// there (this makes the security window and registers its menu item), and after a successful
// opening LogonAtStart(). Open Practice calls LogonAfterPracticeOpened().
class LogonShell {
public:
    explicit LogonShell(TFileForm& files);
    ~LogonShell();
    LogonShell(const LogonShell&) = delete;
    LogonShell& operator=(const LogonShell&) = delete;

    // hasPasswordClearance, hasEmployees, signOn (which also gives the Log Off item and button
    // their action) and checkTaskReminders.
    void fillSeams(MainFormSeams& seams);
    // Creates the security window and registers System Security and Passwords.
    void attach(TMainForm& main);

    // After a successful opening: creates the logon dialog and, when the Employee table has
    // rows, shows it. True when an employee logged on (the caller then opens the appointment
    // book); a logon left any other way has asked the program to end.
    bool LogonAtStart();
    // After another practice was opened (which forgot the previous logon): as at start, with
    // both edits cleared first.
    bool LogonAfterPracticeOpened();

    // The employee list that the logon windows and the security window choose from.
    void setEmployeePicker(EmployeePicker picker);
    // The task reminder window (it comes with the tasks).
    void setShowTaskReminder(TEmployeeLogonForm::ShowTaskReminder show);

    TSecurityForm* securityForm() const { return m_security; }
    TEmployeeLogonForm* logonForm() const { return m_logon; }

private:
    bool hasEmployees() const;
    bool showLogon();
    void signOn();

    TFileForm& m_files;
    LogonData::TableFile m_tableFile;
    LogonData m_data;
    EmployeePicker m_picker;
    TEmployeeLogonForm::ShowTaskReminder m_showTaskReminder;
    TMainForm* m_main = nullptr;
    // Children of the main window, which may go first.
    QPointer<TSecurityForm> m_security;
    QPointer<TEmployeeLogonForm> m_logon;
};

}  // namespace tolvenix::ui
