/*
 * Wires the logon windows to the practice's files. One table-file function built over the data
 * module feeds both the logon data and the security window. The employee logon dialog and the
 * security window are made on demand and held as guarded pointers. A picker or reminder window
 * passed in before they exist is stored and handed to each one as it is made. The calls run in the
 * header's order: fillSeams, attach, then LogonAtStart.
 */
#include "core/ui/security/logon_shell.h"

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/security/practice_clearance.h"
#include "core/security/session.h"
#include "core/ui/security/logon_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

LogonShell::LogonShell(TFileForm& files)
    : m_files(files),
      m_tableFile([&files](int table) { return AssignTableFile(files, table); }),
      m_data(m_tableFile) {}

LogonShell::~LogonShell() {
    // m_security and m_logon are QPointers that turn null if the main window destroyed them first,
    // and deleting a null pointer does nothing.
    delete m_security;
    delete m_logon;
}

void LogonShell::fillSeams(MainFormSeams& seams) {
    seams.hasPasswordClearance = [this](int right) {
        return PracticeHasPasswordClearance(m_files, uint16_t(right));
    };
    seams.hasEmployees = [this] { return hasEmployees(); };
    seams.signOn = [this] { signOn(); };
    seams.checkTaskReminders = [this] {
        if (m_logon) m_logon->CheckTaskReminders(DefaultProvider());
    };
}

void LogonShell::attach(TMainForm& main) {
    m_main = &main;
    // A second attach replaces the security window and gives the new one the picker held so far.
    delete m_security;
    m_security = new TSecurityForm(m_tableFile, &main);
    m_security->setEmployeePicker(m_picker);
    m_security->setPracticeSaved([this] {
        if (m_files.Firm) ReportFailure(m_files.Firm->refresh());
    });
    main.setCommandHandler(Command::SystemSecurity, [this] { m_security->exec(); });
}

bool LogonShell::hasEmployees() const {
    return PracticeHasEmployees(m_files);
}

bool LogonShell::LogonAtStart() {
    delete m_logon;
    // Each start-up logon makes a new dialog and gives it the picker and reminder window stored so
    // far.
    m_logon = new TEmployeeLogonForm(m_data, m_main);
    m_logon->setEmployeePicker(m_picker);
    m_logon->setShowTaskReminder(m_showTaskReminder);
    return showLogon();
}

bool LogonShell::LogonAfterPracticeOpened() {
    // With no dialog made yet there are no edits to clear, so this falls back to the start-up
    // path.
    if (!m_logon) return LogonAtStart();
    m_logon->clearEdits();
    return showLogon();
}

bool LogonShell::showLogon() {
    // With no employee rows the dialog is not shown and the result is false.
    if (!hasEmployees()) return false;
    // The hint searches the shared Employee cursor of the practice open now.
    m_logon->setAutoFillTable(m_files.Employee.get());
    return m_logon->exec() == QDialog::Accepted;
}

void LogonShell::setEmployeePicker(EmployeePicker picker) {
    m_picker = std::move(picker);
    if (m_security) m_security->setEmployeePicker(m_picker);
    if (m_logon) m_logon->setEmployeePicker(m_picker);
}

void LogonShell::setShowTaskReminder(TEmployeeLogonForm::ShowTaskReminder show) {
    m_showTaskReminder = std::move(show);
    if (m_logon) m_logon->setShowTaskReminder(m_showTaskReminder);
}

void LogonShell::signOn() {
    // Each sign-on builds a new full-screen form on the stack, destroyed when exec returns; its
    // result is not read here.
    TLogonForm form(m_data, m_main);
    form.setEmployeePicker(m_picker);
    form.exec();
}

}  // namespace tolvenix::ui
