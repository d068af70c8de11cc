/*
 * Lays the shared logon controls on a raised panel over a dark full-window background. At each
 * showing it resets the attempt, stretches the window over its screen and gives focus to the code
 * edit, and each resize centres the panel again.
 */
#include "core/ui/security/logon_form.h"

#include <QFrame>
#include <QLineEdit>
#include <QScreen>

namespace tolvenix::ui {

TLogonForm::TLogonForm(LogonData data, QWidget* parent) : TLogonDialog(std::move(data), parent) {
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
    buildControls(panel);
    panel->adjustSize();
}

void TLogonForm::showEvent(QShowEvent* event) {
    // startLogon runs before the window appears, so every showing begins with no logon and a new
    // count of wrong passwords.
    startLogon();
    coverScreen();
    QDialog::showEvent(event);
    // Focus is set after the base show, so the code edit takes it once the window is visible.
    MaskEditCode->setFocus();
}

void TLogonForm::coverScreen() {
    // With no screen yet, only the maximized state is asked for.
    if (QScreen* screen = this->screen()) setGeometry(screen->geometry());
    setWindowState(windowState() | Qt::WindowMaximized);
}

// The panel's corner goes to half the spare room each way: a 1920 by 1080 window and a 400 by 200
// panel put it at (760, 440).
void TLogonForm::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Covering the screen again here would fight a window manager that keeps a panel free.
    Panel1->move((width() - Panel1->width()) / 2, (height() - Panel1->height()) / 2);
}

}  // namespace tolvenix::ui
