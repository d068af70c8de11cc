#include "core/ui/security/employee_logon_form.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>

#include "core/data/data_dictionary.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/shell/app_message_hook.h"

namespace tolvenix::ui {

TEmployeeLogonForm::TEmployeeLogonForm(LogonData data, QWidget* parent)
    : TLogonDialog(std::move(data), parent) {
    setObjectName("EmployeeLogonForm");
    setWindowTitle(kLogonCaption);
    SetLogonEmployee(QString());
    buildControls(this);

    // The look-up hint right of the code edit.
    PanelAutoFill = new TAutoFillPanel(this);
    m_autoFill =
        new AutoFillHint(MaskEditCode, nullptr, TableNo::Employee, PanelAutoFill, AutoFillRight);

    MaskEditCode->installEventFilter(this);
    MaskEditPassword->installEventFilter(this);
}

void TEmployeeLogonForm::setAutoFillTable(db::Cursor* employees) {
    m_autoFill->setTable(employees);
}

void TEmployeeLogonForm::clearEdits() {
    MaskEditCode->clear();
    MaskEditPassword->clear();
}

void TEmployeeLogonForm::showEvent(QShowEvent* event) {
    // Room for the look-up hint right of the code edit from the start.
    const int hintRight = MaskEditCode->geometry().right() + kAutoFillRightGap +
                          PanelAutoFill->width() + layout()->contentsMargins().right();
    QDialog::showEvent(event);
    startLogon();
    m_askPassword = LogonDialogAsksPassword(m_data.firmOptions());
    LabelPassword->setVisible(m_askPassword);
    MaskEditPassword->setVisible(m_askPassword);
    // Without a password the code is the last field: Enter there logs on.
    LetEnterConfirm(MaskEditCode, !m_askPassword);
    // A size of its own (no size grip from the window manager), in the middle of the screen
    // rather than where the window manager would put a window without a parent.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    adjustSize();
    setFixedSize(size().expandedTo(QSize(hintRight, 0)));
    if (QScreen* shown = screen())
        move(shown->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    MaskEditCode->setFocus();
}

bool TEmployeeLogonForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_F5 && held == Qt::NoModifier) {
            PickEmployee();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEmployeeLogonForm::unknownEmployee() {
    MaskEditCode->setFocus();
}

void TEmployeeLogonForm::CheckTaskReminders(const QString& employeeCode) {
    if (!m_showTaskReminder) return;
    for (uint32_t row : m_data.dueTaskReminders(employeeCode, Clock::instance().now()))
        m_showTaskReminder(row);
}

}  // namespace tolvenix::ui
