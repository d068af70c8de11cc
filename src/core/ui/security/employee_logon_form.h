#pragma once

#include <functional>

#include "core/ui/security/logon_dialog.h"

namespace tolvenix::ui {

class AutoFillHint;
class TAutoFillPanel;

inline const QString kLogonCaption = QStringLiteral("Logon Form");

// The logon at start and after another practice is opened: an employee code and, while
// password security is on, a password. Leaving it without a logon (Cancel, the close box, a
// third wrong password) ends the program.
class TEmployeeLogonForm : public TLogonDialog {
    Q_OBJECT

public:
    // Shows the task reminder window on a row of the Task table (modally).
    using ShowTaskReminder = std::function<void(uint32_t taskRecordNumber)>;

    explicit TEmployeeLogonForm(LogonData data, QWidget* parent = nullptr);

    void setShowTaskReminder(ShowTaskReminder show) { m_showTaskReminder = std::move(show); }
    // The shared Employee cursor the look-up hint of the code edit searches (nullptr: none).
    void setAutoFillTable(db::Cursor* employees);

    // Clears both edits (before the showing after another practice is opened).
    void clearEdits();

    // Shows each due task reminder of the employee, in reminder order.
    void CheckTaskReminders(const QString& employeeCode);

    TAutoFillPanel* PanelAutoFill = nullptr;

    const LogonAttempts& attempts() const { return m_attempts; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void unknownEmployee() override;

private:
    ShowTaskReminder m_showTaskReminder;
    AutoFillHint* m_autoFill = nullptr;
};

}  // namespace tolvenix::ui
