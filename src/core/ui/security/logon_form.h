#pragma once

#include "core/ui/security/logon_dialog.h"

namespace tolvenix::ui {

inline const QString kSignOnCaption = QStringLiteral("Tolvenix Employee Sign On");

// The sign-on after a log-off or the idle time-out: covers the whole screen and always asks for
// the password. Closed without a sign-on (Cancel, the close box, a third wrong password), it
// ends the program.
class TLogonForm : public TLogonDialog {
    Q_OBJECT

public:
    explicit TLogonForm(LogonData data, QWidget* parent = nullptr);

    bool signedOn() const { return m_loggedOn; }

    QWidget* Panel1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void unknownEmployee() override { PickEmployee(); }

private:
    void coverScreen();
};

}  // namespace tolvenix::ui
