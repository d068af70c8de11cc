/*
 * Binds the claim menu commands and the printClaim window link to handlers that each open a new
 * insurance-form window. The lambdas capture the main form and file form by reference, so both
 * must outlive the installed handlers.
 */
#include "templates/ui/claims/claim_commands.h"

#include <QComboBox>
#include <QMdiArea>

#include "core/ui/shell/main_form.h"
#include "core/ui/shell/main_menu.h"
#include "core/ui/shell/window_links.h"
#include "templates/ui/claims/print_insurance_form.h"

namespace tolvenix::ui {

namespace {

TPrintInsuranceForm* openClaimWindow(TMainForm& main, TFileForm& files) {
    auto* form = new TPrintInsuranceForm(files);
    main.mdiArea()->addSubWindow(form);
    // Setup runs only after the form is in the MDI area.
    form->FormSetup();
    return form;
}

}  // namespace

void InstallClaimCommands(TMainForm& main, TFileForm& files) {
    // The speed button runs the same command as the menu item.
    main.setCommandHandler(Command::PrintInsuranceForms, [&main, &files] { openClaimWindow(main, files); });
    main.setCommandHandler(Command::ElectronicClaims, [&main, &files] {
        TPrintInsuranceForm* form = openClaimWindow(main, files);
        // Same window, with the electronic dental claim type chosen.
        form->ComboBoxType->setCurrentIndex(int(ClaimType::DentalElectronic));
    });
    windowLinks().printClaim = [&main, &files](double bill, bool estimate) {
        // Opens a fresh window for just the given bill, as an estimate or not.
        openClaimWindow(main, files)->SetSingleBill(bill, estimate);
    };
}

}  // namespace tolvenix::ui
