/*
 * The base logon dialog. buildControls creates the code and password edits, the employee list
 * button and OK/Cancel, lays them out and connects them. OKClick passes the entries and the
 * attempt counter to m_data.attempt and then acts on the outcome, while unknownEmployee is left to
 * the subclass. startLogon resets the attempts and the logged-on flag before a logon. done() ends
 * the program for any close without a logon, so m_loggedOn must be set before accept() is called.
 */
#include "core/ui/security/logon_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/app_message_hook.h"

namespace tolvenix::ui {

namespace {

// These are the list button's fixed width and the spacing between grid columns.
constexpr int kListButtonWidth = 20;
constexpr int kListButtonGap = 4;

}  // namespace

TLogonDialog::TLogonDialog(LogonData data, QWidget* parent)
    : ResultDialog(parent), m_data(std::move(data)) {}

void TLogonDialog::buildControls(QWidget* host) {
    MaskEditCode = NewCodeEdit(host, "MaskEditCode");
    MaskEditPassword = NewCodeEdit(host, "MaskEditPassword", true);
    LabelPassword = new QLabel("PassWord", host);
    SpeedButtonEmployee = NewEmployeeListButton(host, "SpeedButtonEmployee");
    BitBtnOK = NewRowButton(RowButton::Ok, host);
    // Cancel is not auto-default, so Enter while Cancel has focus still triggers OK.
    BitBtnOK->setDefault(true);
    // Enter in the password logs on, also where Enter otherwise walks the fields.
    LetEnterConfirm(MaskEditPassword);
    BitBtnCancel = NewRowButton(RowButton::Cancel, host);
    BitBtnCancel->setAutoDefault(false);

    auto* codeLabel = new QLabel("Employee &Code", host);
    codeLabel->setBuddy(MaskEditCode);
    LabelPassword->setBuddy(MaskEditPassword);
    MaskEditCode->setAccessibleName(QStringLiteral("Employee Code"));
    MaskEditPassword->setAccessibleName(QStringLiteral("Password"));
    // The list button works only while a picker is set.
    SpeedButtonEmployee->setEnabled(bool(m_picker));

    // Codes are at most ten characters: the edits keep that width, so the look-up hint right
    // of the code edit stays beside it and clear of the list button.
    const int editWidth = MaskEditCode->fontMetrics().horizontalAdvance(QString(12, u'W'));
    MaskEditCode->setFixedWidth(editWidth);
    MaskEditPassword->setFixedWidth(editWidth);
    SpeedButtonEmployee->setFixedWidth(kListButtonWidth);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kListButtonGap);
    // The empty fourth column takes the spare width, so the edits and list button keep their sizes
    // at the left.
    grid->setColumnStretch(3, 1);
    grid->addWidget(codeLabel, 0, 0);
    grid->addWidget(MaskEditCode, 0, 1);
    grid->addWidget(SpeedButtonEmployee, 0, 2);
    grid->addWidget(LabelPassword, 1, 0);
    grid->addWidget(MaskEditPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(host);
    layout->addLayout(grid);
    layout->addLayout(buttons);

    connect(BitBtnOK, &QPushButton::clicked, this, &TLogonDialog::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButtonEmployee, &QToolButton::clicked, this, &TLogonDialog::PickEmployee);
}

void TLogonDialog::setEmployeePicker(EmployeePicker picker) {
    m_picker = std::move(picker);
    // A picker may be set before buildControls, when the button does not exist yet; buildControls
    // then reads m_picker itself.
    if (SpeedButtonEmployee) SpeedButtonEmployee->setEnabled(bool(m_picker));
}

void TLogonDialog::startLogon() {
    // Each logon starts with a fresh attempt count and no one logged on.
    m_attempts.reset();
    m_loggedOn = false;
}

void TLogonDialog::PickEmployee() {
    // The code edit gets focus even without a picker; a cancelled pick (nullopt) leaves the code
    // unchanged.
    MaskEditCode->setFocus();
    if (!m_picker) return;
    if (const std::optional<QString> code = m_picker(this)) MaskEditCode->setText(*code);
}

void TLogonDialog::OKClick() {
    const LogonResult result =
        m_data.attempt(m_attempts, MaskEditCode->text(), MaskEditPassword->text(), m_askPassword);
    switch (result.outcome) {
        case LogonOutcome::UnknownEmployee:
            Messages::error(kInvalidEmployeeMessage);
            // The subclass decides how to respond to an unknown code.
            unknownEmployee();
            return;
        case LogonOutcome::WrongPassword:
            Messages::error(kInvalidPasswordMessage);
            // When the attempt count calls for an end, reject() reaches done() with no logon, and
            // done() requests the program end.
            if (result.endProgram) {
                reject();
                return;
            }
            MaskEditPassword->clear();
            MaskEditPassword->setFocus();
            return;
        case LogonOutcome::Accepted:
            AcceptLogon(result);
            // This must be set before accept(), because done() reads it; the reverse order would
            // end the program after a valid logon.
            m_loggedOn = true;
            accept();
            return;
    }
}

void TLogonDialog::done(int result) {
    // Any way out without a logon (Cancel, the close box, Escape) ends the program: closing the
    // dialog must never leave the program running with no one logged on.
    if (!m_loggedOn) RequestProgramEnd();
    // Without a logon the result is forced to Rejected, even when the dialog was closed through
    // accept().
    QDialog::done(m_loggedOn ? result : QDialog::Rejected);
}

}  // namespace tolvenix::ui
