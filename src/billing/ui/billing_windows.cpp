/*
 * Connects the billing window to the rest of the program. Other windows get per-use billing
 * windows through the shell's link functions; each such window is freed when it closes and is
 * added to the main window's MDI area when there is one. The numbered billing window is made by
 * the main window's factory and kept. InstallBillingWindows sets the links, the factory's creator,
 * the Transaction Entry and Estimates menu handlers and the calculator.
 */
#include "billing/ui/billing_windows.h"

#include <QMdiArea>

#include "billing/ui/billing_form.h"
#include "billing/ui/calc_form.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/codes/code_form.h"
#include "core/data/file_form.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/call_back.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

namespace {

// Makes a billing window that is freed when it closes and adds it to the MDI area when a main
// window exists. Estimate mode and the return handler are set before the caller shows the window.
TBillingForm* newBillingWindow(TFileForm& files, bool estimate, std::function<void()> returned) {
    auto* form = new TBillingForm(files, TChildForm::Lifetime::FreedOnClose);
    if (TMainForm* main = MainForm()) main->mdiArea()->addSubWindow(form);
    form->EstimateMode = estimate;
    form->ReturnHandler = std::move(returned);
    return form;
}

// The patient of the patient window in front, for a bill started from the menu; empty when
// another window is in front or its patient is not on file yet.
QString frontPatient(TMainForm& main) {
    auto* window = qobject_cast<TPatientForm*>(main.mdiArea()->activeSubWindow());
    db::Cursor* row = window ? window->TablePatient() : nullptr;
    // No code is given for an empty cursor or for one inserting a new patient; otherwise CODE is
    // returned trimmed.
    if (!row || row->isEmpty() || row->state() == db::CursorState::Insert) return {};
    return QString::fromStdString(row->asString("CODE")).trimmed();
}

}  // namespace

TBillingForm* OpenBillingForBill(TFileForm& files, bool estimate, double bill, uint32_t line,
                                 std::function<void()> returned) {
    TBillingForm* form = newBillingWindow(files, estimate, std::move(returned));
    // The bill and line are set before show and FormSetup run, so setup already has them.
    form->OpenBillOnSetup = true;
    form->BillToOpen = bill;
    form->LineToOpen = line;
    form->show();
    form->FormSetup();
    return form;
}

TBillingForm* StartBillingForPatient(TFileForm& files, bool estimate, const QString& patient,
                                     const QDate& date, std::function<void()> returned) {
    TBillingForm* form = newBillingWindow(files, estimate, std::move(returned));
    form->show();
    // Unlike OpenBillingForBill, setup runs first and the header is filled afterwards: the
    // trimmed, upper-cased patient code, an empty bill number and the short date text, with the
    // focus left on the date.
    form->FormSetup();
    form->MaskEditPatient->setText(patient.trimmed().toUpper());
    form->MaskEditBill->clear();
    form->MaskEditDate->setDateText(shortDateText(date));
    form->MaskEditDate->setFocus();
    return form;
}

void LinkBillingWindows() {
    WindowLinks& links = windowLinks();
    // Each link forwards to its opener and drops the returned window pointer.
    links.openBill = [](TFileForm& files, bool estimate, double bill, uint32_t line,
                        std::function<void()> returned) {
        OpenBillingForBill(files, estimate, bill, line, std::move(returned));
    };
    links.startBill = [](TFileForm& files, bool estimate, const QString& patient,
                         const QDate& date, std::function<void()> returned) {
        StartBillingForPatient(files, estimate, patient, date, std::move(returned));
    };
    links.chooseBillingCode = [](TFileForm& files, QWidget* parent, const QString& start) {
        return ChooseBillingCode(files, parent, start, true);
    };
    links.openBillingCode = [](TFileForm& files, uint32_t recno, const TCallBack& target) {
        auto* form = new TCodeForm(files, TChildForm::Lifetime::FreedOnClose);
        if (TMainForm* main = MainForm()) main->mdiArea()->addSubWindow(form);
        form->FormSetup();
        // Record number 0 starts a new code; any other number goes to that record.
        if (recno == 0)
            form->BitBtnNewClick();
        else
            form->GotoRecNo(recno);
        // The window tells its code once, when it closes.
        form->CallBack = [returnTo = target](const QString& code) mutable {
            returnTo.ReturnValue(code);
        };
    };
}

void InstallBillingWindows(TFileForm& files) {
    LinkBillingWindows();
    TMainForm* main = MainForm();
    if (!main) return;
    // The numbered window is Kept, not freed when it closes. files is captured by reference, so it
    // must outlive every call the factory makes to this creator.
    main->factory().setCreator(kBillingWindowNumber, [&files, main] {
        auto* form = new TBillingForm(files, TChildForm::Lifetime::Kept);
        main->mdiArea()->addSubWindow(form);
        return form;
    });
    // The menu asks the billing right before it runs these.
    auto open = [&files, main](bool estimate) {
        // The front patient is read first, before a window is made or raised.
        const QString patient = frontPatient(*main);
        TBillingForm* form = nullptr;
        // When the firm's MULTI_BILL flag is set, each menu use gets a fresh window that is freed
        // when it closes. Otherwise, or when there is no Firm record, the one numbered window is
        // reused through EnsureForm.
        if (files.Firm && files.Firm->asBool("MULTI_BILL")) {
            form = new TBillingForm(files, TChildForm::Lifetime::FreedOnClose);
            main->mdiArea()->addSubWindow(form);
        } else {
            form = qobject_cast<TBillingForm*>(main->EnsureForm(kBillingWindowNumber));
        }
        if (!form) return;
        form->EstimateMode = estimate;
        // The window is shown and raised whether or not setup succeeds, but StartFromMenu runs
        // only when FormSetup returned true.
        const bool setUp = form->FormSetup();
        form->show();
        form->raise();
        // A bill the window could not close stays in front, on the line its refusal named.
        if (setUp) form->StartFromMenu(patient);
    };
    main->setCommandHandler(Command::TransactionEntry, [open] { open(false); });
    main->setCommandHandler(Command::Estimates, [open] { open(true); });
    InstallCalculator();
}

}  // namespace tolvenix::ui
