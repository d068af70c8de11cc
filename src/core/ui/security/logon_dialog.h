#pragma once

#include "core/ui/kit/result_dialog.h"

#include "core/security/logon_data.h"
#include "core/security/rights_logon.h"
#include "core/ui/kit/code_edit.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace tolvenix::ui {

// What both logon windows share: the code and password edits, the employee list button, the
// attempt on OK and the rule that leaving without a logon ends the program.
class TLogonDialog : public ResultDialog {
    Q_OBJECT

public:
    // The employee list; until there is one, the list button is disabled and F5 does nothing.
    void setEmployeePicker(EmployeePicker picker);

    QLineEdit* MaskEditCode = nullptr;
    QLineEdit* MaskEditPassword = nullptr;
    QLabel* LabelPassword = nullptr;
    QToolButton* SpeedButtonEmployee = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void OKClick();
    void PickEmployee();

public slots:
    void done(int result) override;

protected:
    TLogonDialog(LogonData data, QWidget* parent);

    // Creates the edits and buttons and lays them out on `host` (the window or a panel on it).
    void buildControls(QWidget* host);
    // A new showing starts with no logon and a fresh count of wrong passwords.
    void startLogon();
    // Where the user goes after an unknown employee code.
    virtual void unknownEmployee() = 0;

    LogonData m_data;
    LogonAttempts m_attempts;
    bool m_askPassword = true;
    bool m_loggedOn = false;

private:
    EmployeePicker m_picker;
};

}  // namespace tolvenix::ui
