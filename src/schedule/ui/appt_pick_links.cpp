/*
 * Builds the callbacks the appointment dialog uses to reach lists and windows of other subsystems.
 * choose shows a pick list; open shows a record window that reports to a TCallBack target;
 * openBilling starts a bill. Each lambda looks up recordWindowLinks or windowLinks when it is
 * called, so links installed after MakeApptPickLinks still take effect. An empty link makes the
 * call do nothing or return an empty ListChoice. main and files are captured by reference and must
 * outlive the returned links.
 */
#include "schedule/ui/appt_pick_links.h"

#include <QMdiArea>

#include "core/data/file_form.h"
#include "core/kit/hourglass_cursor.h"
#include "core/maintenance/practice_selection.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/main_menu.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/address/address_form.h"

namespace tolvenix::ui {

namespace {

// The form joins the MDI area before FormSetup, and the target is assigned before the record is
// chosen. recno 0 starts a new record; any other value goes to that record.
void openAddressWindow(TMainForm& main, TFileForm& files, uint32_t recno, const TCallBack& target) {
    auto* form = new TAddressForm(files);
    form->FreeOnClose = true;
    main.mdiArea()->addSubWindow(form);
    form->FormSetup();
    target.Assign(form->CallBack());
    if (recno == 0)
        form->NewRecord();
    else
        form->GotoRecord(recno);
}

}  // namespace

QList<int> PickRights(ApptPick pick) {
    // Every ApptPick value has a case, so the empty list after the switch is reached only by a
    // value outside the enum.
    switch (pick) {
        case ApptPick::Patient:
            return CommandRights(Command::ListPatients);
        case ApptPick::Code:
            return CommandRights(Command::ListBillingCodes);
        case ApptPick::Location:
            return CommandRights(Command::ListAddresses);
    }
    return {};
}

QList<int> BillingRights() {
    return CommandRights(Command::TransactionEntry);
}

ApptPickLinks MakeApptPickLinks(TMainForm& main, TFileForm& files) {
    ApptPickLinks links;
    // The patient and address lists come with the record windows, installed later: each is
    // looked up when it is used.
    links.choose = [&files](ApptPick pick, QWidget* parent, const QString& start) {
        const RecordWindowLinks& records = recordWindowLinks();
        switch (pick) {
            case ApptPick::Patient:
                // With no patient list installed, the dialog gets an empty ListChoice.
                return records.choosePatient ? records.choosePatient(parent, start, true)
                                             : ListChoice{};
            case ApptPick::Code:
                return windowLinks().chooseBillingCode
                           ? windowLinks().chooseBillingCode(files, parent, start)
                           : ListChoice{};
            case ApptPick::Location:
                // The location list ignores `start` and always opens on the locations view.
                return records.chooseContact
                           ? records.chooseContact(parent, ContactView::Locations, true, false,
                                                   false)
                           : ListChoice{};
        }
        return ListChoice{};
    };
    links.open = [&main, &files](ApptPick pick, uint32_t recno, const TCallBack& target) {
        // Held for the whole switch, so the wait cursor covers building the window.
        HourglassCursor hourglass;
        switch (pick) {
            case ApptPick::Patient:
                if (const auto& open = recordWindowLinks().openExtraPatient)
                    open(recno == 0, recno, target);
                break;
            case ApptPick::Code:
                if (const auto& open = windowLinks().openBillingCode) open(files, recno, target);
                break;
            case ApptPick::Location:
                // Location has no link to check; the address window is built directly here.
                openAddressWindow(main, files, recno, target);
                break;
        }
    };
    links.openBilling = [&files](const QString& patient) {
        if (const auto& start = windowLinks().startBill)
            start(files, false, patient, SystemDate().date(), {});
    };
    return links;
}

}  // namespace tolvenix::ui
