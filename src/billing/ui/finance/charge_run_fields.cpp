/*
 * Reads the shared charge-run inputs and checks date edits: an edit holds a date only when its
 * text parses, and it is empty when nothing but slashes and blanks remain.
 */
#include "billing/ui/finance/charge_run_fields.h"

#include <QLineEdit>

#include "billing/ledger/bill_session_detail.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/text/field_text.h"
#include "core/ui/kit/date_edit.h"

namespace tolvenix::ui {

PatientSelection ChargeRunFields::selection() const {
    return {EditPatientFrom->text(), EditPatientTo->text(),    EditType1->text(),
            EditType2->text(),       EditProviderFrom->text(), EditProviderTo->text()};
}

QDate DateOfEdit(const DateEdit* edit) {
    auto date = readDateText(edit->dateText());
    return date.ok() ? bill_detail::DateOf(*date) : QDate();
}

bool DateEditEmpty(const DateEdit* edit) {
    // For example, "  /  /    " trims to "/  /", loses its slashes to leave two spaces, and then
    // trims to empty.
    return edit->dateText().trimmed().remove(QLatin1Char('/')).trimmed().isEmpty();
}

bool DateEditsValid(std::initializer_list<DateEdit*> edits, bool allowEmpty) {
    for (DateEdit* edit : edits) {
        // Checking stops at the first edit that fails, so only one error is shown.
        if (DateOfEdit(edit).isValid() || (allowEmpty && DateEditEmpty(edit))) continue;
        Messages::error(InvalidDateText.arg(edit->dateText()));
        edit->setFocus();
        return false;
    }
    return true;
}

}  // namespace tolvenix::ui
