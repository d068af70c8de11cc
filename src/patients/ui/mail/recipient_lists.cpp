#include "patients/ui/mail/recipient_lists.h"

#include "patients/ui/mail/recipient_pickers.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {

// Wraps each record-window chooser that is set into a picker that returns the chosen code, then
// installs the whole set at once, so a chooser left unset leaves its picker empty.
void InstallRecipientLists() {
    const RecordWindowLinks& links = recordWindowLinks();
    RecipientPickers pickers;
    if (auto choose = links.choosePatient) {
        pickers.patient = [choose](QWidget* parent) {
            // Each lambda holds its own copy of the chooser and calls it with fixed arguments.
            return ChosenCode(choose(parent, QString(), false));
        };
    }
    if (auto choose = links.chooseContact) {
        pickers.address = [choose](QWidget* parent) {
            return ChosenCode(choose(parent, ContactView::AllRecords, false, false, false));
        };
    }
    if (auto choose = links.chooseEmployee) {
        pickers.employee = [choose](QWidget* parent) { return ChosenCode(choose(parent, false)); };
    }
    SetRecipientPickers(std::move(pickers));
}

}  // namespace tolvenix::ui
