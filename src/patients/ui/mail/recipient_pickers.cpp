/*
 * Holds the one program-wide set of recipient pickers; each set replaces the previous set whole.
 */
#include "patients/ui/mail/recipient_pickers.h"

namespace tolvenix::ui {

namespace {
RecipientPickers g_pickers;
}

void SetRecipientPickers(RecipientPickers pickers) {
    g_pickers = std::move(pickers);
}

const RecipientPickers& CurrentRecipientPickers() {
    return g_pickers;
}

}  // namespace tolvenix::ui
