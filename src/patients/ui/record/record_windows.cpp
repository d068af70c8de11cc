/*
 * Installs the patients subsystem's record windows into the main window. Each registered creator
 * makes a form, adds it to the MDI area and hides it until it is set up. The shared record-window
 * links are filled with lambdas that run each list modally and turn what it closed with into a
 * ListChoice. The alert dialog, the patient window's party dialog, the address list's insurance
 * window and the Reminder File command are then wired. Every lambda holds `main` and `files` by
 * reference, so both must outlive the handlers installed here.
 */
#include "patients/ui/record/record_windows.h"

#include <QMdiArea>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/keys/key_builder.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/guarantor/guarantor_select_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/lists/recall_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/patient_alerts.h"
#include "patients/ui/reminders/alert_form.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {
namespace {

// The factory calls this creator whenever it needs the window; the form starts hidden, so the
// caller's FormSetup is what shows it.
template <class Form>
void AddCreator(TMainForm& main, TFileForm& files) {
    main.factory().setCreator(Form::FormNumber, [&main, &files] {
        auto* form = new Form(files);
        main.mdiArea()->addSubWindow(form);
        form->hide();
        return form;
    });
}

// Unlike the factory creators, this is not registered and does not hide the form; each call adds a
// new window to the MDI area.
TInsCoForm* MakeInsuranceCompanyWindow(TMainForm& main, TFileForm& files) {
    auto* form = new TInsCoForm(files);
    main.mdiArea()->addSubWindow(form);
    return form;
}

// What a list closed with: the chosen row of its shared cursor, or the row New and Edit
// handed back.
ListChoice ChoiceOf(int result, db::Cursor* shared, const char* codeField, uint32_t handedBack) {
    // The choice starts with the list's result, an empty code and the handed-back record number.
    // Only an accepted result on a non-empty shared cursor replaces code and recno with the
    // cursor's current row, the code trimmed. For example, a list closed without accepting but
    // with a New row of recno 42 handed back gives an empty code and recno 42.
    ListChoice choice{result, QString(), handedBack};
    if (result == ResultDialog::kAccept && shared && !shared->isEmpty()) {
        choice.code = QString::fromStdString(shared->asString(codeField)).trimmed();
        choice.recno = shared->recordNumber();
    }
    return choice;
}

// The lists the record windows open, and the patient window they zoom into.
void LinkLists(TMainForm& main, TFileForm& files) {
    // Each list lives on the lambda's stack for one modal run; the choice is read afterwards from
    // the shared file cursor the list moved.
    RecordWindowLinks& links = recordWindowLinks();
    links.chooseEmployee = [&files](QWidget* parent, bool) {
        // The employee list is always set pick-only, and no row is handed back (0).
        TEmployeeList list(files, nullptr, parent);
        list.setPickOnly(true);
        list.exec();
        return ChoiceOf(list.ResultCode(), files.Employee.get(), "EMPLOYEE", 0);
    };
    links.choosePatient = [&main, &files](QWidget* parent, const QString& start, bool handBack) {
        TPatientList list(files, &main.factory(), parent);
        list.HandBackNewEdit = handBack;
        // The start code is looked up upper-cased on the CODE index; only when found does the list
        // open on that record, and a failed lookup is reported and the list opens where it would
        // anyway.
        if (!start.isEmpty() && files.Patient) {
            auto found = FindCode(*files.Patient, "CODE", "CODE", start.toUpper());
            if (!ReportFailure(found) && *found) list.ListRecNo = files.Patient->recordNumber();
        }
        list.exec();
        // ListRecNo is passed as the handed-back row, so a record made or edited through the list
        // still comes back when the list was not accepted.
        return ChoiceOf(list.ResultCode(), files.Patient.get(), "CODE", list.ListRecNo);
    };
    links.chooseContact = [&main, &files](QWidget* parent, ContactView view, bool handBack,
                                          bool searchOnly, bool addressBook) {
        TContactList list(files, &main.factory(), parent);
        list.setView(view);
        list.HandBackNewEdit = handBack;
        list.AddressBookMode = addressBook;
        list.setPickOnly(searchOnly);
        list.exec();
        return ChoiceOf(list.ResultCode(), files.Contact.get(), "CODE", list.ListRecNo);
    };
    links.searchReminder = [&files](QWidget* parent) {
        TRecallList list(files, parent);
        list.exec();
        // A reminder's code in the choice is its PATIENT field.
        return ChoiceOf(list.ResultCode(), files.Recall.get(), "PATIENT", 0);
    };
    links.openPatient = [&main](uint32_t recno) {
        // Nothing happens unless the factory's patient window is a RecordWindow; it is set up
        // before the move so its cursor is open.
        if (auto* window = dynamic_cast<RecordWindow*>(main.EnsureForm(TPatientForm::FormNumber))) {
            window->FormSetup();
            window->GotoRecord(recno);
        }
    };
    // A fresh patient window freed on close; FormSetup comes before the callback and the move, and
    // the caller's callBack is assigned the window's own so the code reaches it when the window
    // closes.
    links.openExtraPatient = [&main, &files](bool isNew, uint32_t recno, const TCallBack& callBack) {
        auto* form = new TPatientForm(files, &main.factory(), TChildForm::Lifetime::FreedOnClose);
        main.mdiArea()->addSubWindow(form);
        form->FreeOnClose = true;
        form->FormSetup();
        callBack.Assign(form->CallBack());
        if (isNew) {
            form->NewRecord();
        } else {
            form->GotoRecord(recno);
        }
    };
}

}  // namespace

void InstallRecordWindows(TMainForm& main, TFileForm& files) {
    AddCreator<TGuarantorForm>(main, files);
    AddCreator<TAddressForm>(main, files);
    AddCreator<TEmployeeForm>(main, files);
    AddCreator<TRecallForm>(main, files);
    LinkLists(main, files);
    // Made only on the first install; a later call keeps the existing dialog.
    if (!AlertForm()) SetAlertForm(new TAlertForm(files, &main));
    // With no alert dialog the hook answers false; otherwise it answers whether Remove Alert was
    // ticked.
    SetPatientAlertDialog(
        [](const PatientAlert& alert) { return AlertForm() && AlertForm()->ShowAlert(alert); });
    // The select dialog runs modally on the stack; a caller's callBack, when given, takes the
    // dialog's before it runs.
    TPatientForm::setPartyDialog([&files](const PartyDialogUse& use, QWidget* parent) {
        TGuarantorSelectForm dialog(files, use.record, use.typeField, use.codeField, parent);
        dialog.setZoomVisible(use.zoom);
        if (use.callBack) use.callBack->Assign(dialog.CallBack);
        dialog.exec();
        return dialog.ResultCode();
    });
    // The address list opens a new insurance-company window for each New and Edit.
    if (auto* list = qobject_cast<TContactList*>(main.EnsureForm(TContactList::FormNumber))) {
        // Set only when the factory's address-list form is a TContactList.
        list->setInsuranceWindow(
            [&main, &files]() -> RecordWindow* { return MakeInsuranceCompanyWindow(main, files); });
    }

    main.setCommandHandler(Command::ReminderFile, [&main] {
        // Reminder File opens or reuses the reminder window, sets it up and moves to its first
        // row.
        if (auto* form = qobject_cast<TRecallForm*>(main.EnsureForm(TRecallForm::FormNumber))) {
            form->FormSetup();
            form->navigate(0);
        }
    });
}

TInsCoForm* NewInsuranceCompanyWindow(TMainForm& main, TFileForm& files) {
    // Set up at once, so the caller can go straight to BitBtnNewClick or GotoRecNo.
    TInsCoForm* form = MakeInsuranceCompanyWindow(main, files);
    form->FormSetup();
    return form;
}

}  // namespace tolvenix::ui
