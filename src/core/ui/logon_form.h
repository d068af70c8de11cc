#pragma once

#include <QDialog>

#include "core/logon_data.h"
#include "core/rights_logon.h"
#include "core/ui/code_edit.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace tolvenix::ui {

inline const QString kSignOnCaption = QStringLiteral("Tolvenix Employee Sign On");

// The sign-on after a log-off or the idle time-out: covers the whole screen and always asks for
// the password. Closed without a sign-on (Cancel, the close box, a third wrong password), it
// ends the program.
class TLogonForm : public QDialog {
    Q_OBJECT

public:
    explicit TLogonForm(LogonData data, QWidget* parent = nullptr);

    void setEmployeePicker(EmployeePicker picker) { m_picker = std::move(picker); }

    bool signedOn() const { return m_success; }

    QWidget* Panel1 = nullptr;
    QLineEdit* MaskEditCode = nullptr;
    QLineEdit* MaskEditPassword = nullptr;
    QToolButton* SpeedButtonEmployee = nullptr;
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;

    void OKClick();
    void PickEmployee();

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

public slots:
    void done(int result) override;

private:
    void coverScreen();

    LogonData m_data;
    LogonAttempts m_attempts;
    EmployeePicker m_picker;
    bool m_success = false;
};

}  // namespace tolvenix::ui
