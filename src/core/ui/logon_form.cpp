/*
 * Shows the full-screen sign-on dialog: a centred panel holds the code and password edits, a
 * picker button, OK and Cancel. Every show resets the success flag and the attempts, then covers
 * the screen again. OK passes both texts to LogonData::attempt and acts on its outcome. done()
 * ends the program for any close that did not follow an accepted sign-on, so m_success has to be
 * set before accept() runs.
 */
#include "core/ui/logon_form.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/messages.h"
#include "core/program_end.h"

namespace tolvenix::ui {

// The dialog paints only the workspace colour behind the panel; the panel carries the window
// colour and the controls.
TLogonForm::TLogonForm(LogonData data, QWidget* parent) : QDialog(parent), m_data(std::move(data)) {
    setObjectName("LogonForm");
    setWindowTitle(kSignOnCaption);
    setBackgroundRole(QPalette::Dark);  // the application-workspace colour
    setAutoFillBackground(true);

    auto* panel = new QFrame(this);
    panel->setObjectName("Panel1");
    panel->setFrameShape(QFrame::Panel);
    panel->setFrameShadow(QFrame::Raised);
    panel->setBackgroundRole(QPalette::Window);
    panel->setAutoFillBackground(true);
    Panel1 = panel;
    MaskEditCode = NewCodeEdit(panel, "MaskEditCode");
    MaskEditPassword = NewCodeEdit(panel, "MaskEditPassword", true);
    SpeedButtonEmployee = new QToolButton(panel);
    SpeedButtonEmployee->setObjectName("SpeedButtonEmployee");
    SpeedButtonEmployee->setText("...");
    SpeedButtonEmployee->setToolTip("List all employees [F5]");
    SpeedButtonEmployee->setFocusPolicy(Qt::NoFocus);
    BitBtnOK = new QPushButton("&OK", panel);
    BitBtnOK->setDefault(true);
    BitBtnCancel = new QPushButton("&Cancel", panel);
    BitBtnCancel->setAutoDefault(false);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel("Employee Code", panel), 0, 0);
    grid->addWidget(MaskEditCode, 0, 1);
    grid->addWidget(SpeedButtonEmployee, 0, 2);
    grid->addWidget(new QLabel("PassWord", panel), 1, 0);
    grid->addWidget(MaskEditPassword, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(panel);
    layout->addLayout(grid);
    layout->addLayout(buttons);
    panel->adjustSize();

    connect(BitBtnOK, &QPushButton::clicked, this, &TLogonForm::OKClick);
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(SpeedButtonEmployee, &QToolButton::clicked, this, &TLogonForm::PickEmployee);
}

// Each show starts a fresh sign-on: a success left over from an earlier show would let done() skip
// the program end.
void TLogonForm::showEvent(QShowEvent* event) {
    m_success = false;
    m_attempts.reset();
    coverScreen();
    QDialog::showEvent(event);
    MaskEditCode->setFocus();
}

void TLogonForm::coverScreen() {
    if (QScreen* screen = this->screen()) setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// Centres the panel; on a 1920 by 1080 window, a 400 by 200 panel goes to (760, 440).
void TLogonForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Covering the screen again here would fight a window manager that keeps a panel free.
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

void TLogonForm::PickEmployee() {
    MaskEditCode->setFocus();
    if (!m_picker) return;
    if (const std::optional<QString> code = m_picker(this)) MaskEditCode->setText(*code);
}

// An unknown code sends the user to the picker. A wrong password clears the password for another
// try, or rejects when the result says the program must end.
void TLogonForm::OKClick() {
    const LogonResult result =
        m_data.attempt(m_attempts, MaskEditCode->text(), MaskEditPassword->text(), true);
    switch (result.outcome) {
        case LogonOutcome::UnknownEmployee:
            Messages::error(kInvalidEmployeeMessage);
            PickEmployee();
            return;
        case LogonOutcome::WrongPassword:
            Messages::error(kInvalidPasswordMessage);
            if (result.endProgram) {
                reject();
                return;
            }
            MaskEditPassword->clear();
            MaskEditPassword->setFocus();
            return;
        case LogonOutcome::Accepted:
            // Set before accept(), because accept() runs done(), which would otherwise end the
            // program.
            AcceptLogon(result);
            m_success = true;
            accept();
            return;
    }
}

// Cancel, the close box and the reject after a final wrong password all come here. Any close
// without a success requests the program end and is passed on as Rejected, whatever result was
// asked.
void TLogonForm::done(int result) {
    if (!m_success) RequestProgramEnd();
    QDialog::done(m_success ? result : QDialog::Rejected);
}

}  // namespace tolvenix::ui
