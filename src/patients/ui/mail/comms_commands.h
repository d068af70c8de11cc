#pragma once

#include <QString>

#include "patients/ui/mail/mail_form.h"

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// The main window's Send E-mail and "&E-mail Reminders" actions and the dictation window's
// creator (window 92).
void InstallCommsCommands(TMainForm& main, TFileForm& files);

// Every Send E-mail button's one call: a new message window with the recipient's code and
// address filled in (an empty code: an empty window).
TMailForm* OpenEmailWindow(TMainForm& main, RecipientKind kind, const QString& code,
                           const QString& address);

}  // namespace tolvenix::ui
