/*
 * Builds and runs the employee logon dialog. It has a code edit with a look-up hint and a picker
 * (F5 or the button), and a password edit shown only when the firm's options ask for one. OK hands
 * the typed code and password, together with m_attempts, to m_data.attempt. Each show resets
 * m_attempts and the logged-on flag. done ends the program whenever the dialog closes without an
 * accepted logon, so every rejection stops the program.
 */
#include "core/ui/employee_logon_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/clock.h"
#include "core/data_dictionary.h"
#include "core/messages.h"
#include "core/program_end.h"
#include "core/session.h"
#include "core/ui/auto_fill.h"

namespace tolvenix::ui {

TEmployeeLogonForm::TEmployeeLogonForm(LogonData data, QWidget* parent)
    : QDialog(parent), m_data(std::move(data)) {
    setObjectName("EmployeeLogonForm");
    setWindowTitle(kLogonCaption);
    SetLogonEmployee(QString());

    MaskEditCode = NewCodeEdit(this, "MaskEditCode");
    MaskEditPassword = NewCodeEdit(this, "MaskEditPassword", true);
    LabelPassword = new QLabel("PassWord", this);
    SpeedButtonEmployee = new QToolButton(this);
    SpeedButtonEmployee->setObjectName("SpeedButtonEmployee");
    SpeedButtonEmployee->setText("...");
    SpeedButtonEmployee->setToolTip("List all employees [F5]");
    // With NoFocus, clicking the button does not take the focus from the edit.
    SpeedButtonEmployee->setFocusPolicy(Qt::NoFocus);
    BitBtnOK = new QPushButton("&OK", this);
    // OK is the default button, so Enter in either edit presses it. Cancel never becomes the
    // default even while it has the focus.
    BitBtnOK->setDefault(true);
    BitBtnCancel = new QPushButton("&Cancel", this);
    BitBtnCancel->setAutoDefault(false);

    // The look-up hint right of the code edit.
    PanelAutoFill = new TAutoFillPanel(this);
    // The hint starts with no table and shows nothing until setAutoFillTable hands it a cursor.
    m_autoFill =
        new AutoFillHint(MaskEditCode, nullptr, TableNo::Employee, PanelAutoFill, AutoFillRight);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Employee Code", this), 0, 0);
    grid->addWidget(MaskEditCode, 0, 1);
    grid->addWidget(SpeedButtonEmployee, 0, 2);
    grid->addWidget(LabelPassword, 1, 0);
    grid->addWidget(MaskEditPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, &TEmployeeLogonForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButtonEmployee, &QToolButton::clicked, this, &TEmployeeLogonForm::PickEmployee);
    // Both edits are filtered so that F5 opens the picker from either of them.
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
    QDialog::showEvent(event);
    // These steps run on every show: the attempt tally is reset, and whether a password is asked
    // is read again from the firm options.
    m_attempts.reset();
    m_loggedOn = false;
    m_askPassword = LogonDialogAsksPassword(m_data.firmOptions());
    LabelPassword->setVisible(m_askPassword);
    MaskEditPassword->setVisible(m_askPassword);
    MaskEditCode->setFocus();
}

bool TEmployeeLogonForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only Shift, Ctrl and Alt count. F5 with any other modifier, such as the keypad one,
        // still opens the picker; Shift+F5 does not.
        const Qt::KeyboardModifiers held =
            key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
        if (key->key() == Qt::Key_F5 && held == Qt::NoModifier) {
            PickEmployee();
            // Returning true keeps F5 from reaching the edit.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEmployeeLogonForm::PickEmployee() {
    MaskEditCode->setFocus();
    // The focus goes to the code edit even when no picker is set. A pick that gives no value
    // leaves the text as it was.
    if (!m_picker) return;
    if (const std::optional<QString> code = m_picker(this)) MaskEditCode->setText(*code);
}

void TEmployeeLogonForm::OKClick() {
    const LogonResult result =
        m_data.attempt(m_attempts, MaskEditCode->text(), MaskEditPassword->text(), m_askPassword);
    switch (result.outcome) {
        case LogonOutcome::UnknownEmployee:
            Messages::error(kInvalidEmployeeMessage);
            MaskEditCode->setFocus();
            return;
        case LogonOutcome::WrongPassword:
            Messages::error(kInvalidPasswordMessage);
            // When the attempt calls for the program to end, the dialog rejects, and done then
            // ends the program.
            if (result.endProgram) {
                reject();
                return;
            }
            // The password is cleared for retyping, but the code stays.
            MaskEditPassword->clear();
            MaskEditPassword->setFocus();
            return;
        case LogonOutcome::Accepted:
            // m_loggedOn must be set before accept(), because accept() goes through done, which
            // otherwise ends the program.
            AcceptLogon(result);
            m_loggedOn = true;
            accept();
            return;
    }
}

void TEmployeeLogonForm::done(int result) {
    // Any way out without a logon (Cancel, the close box, Escape) ends the program: closing the
    // dialog must never leave the program running with no one logged on.
    if (!m_loggedOn) RequestProgramEnd();
    // A close without a logon always reports Rejected, whatever code done was called with.
    QDialog::done(m_loggedOn ? result : QDialog::Rejected);
}

void TEmployeeLogonForm::CheckTaskReminders(const QString& employeeCode) {
    if (!m_showTaskReminder) return;
    // Each due reminder row goes to m_showTaskReminder in the order dueTaskReminders gives.
    for (uint32_t row : m_data.dueTaskReminders(employeeCode, Clock::instance().now()))
        m_showTaskReminder(row);
}

}  // namespace tolvenix::ui
