/*
 * Registers window creators with the main window's factory, handlers for the list and settings
 * commands, and the logon shell's employee picker. The factory's patient window is added to the
 * MDI area and kept. The extra patient windows from the patient list and from Default Patient
 * Settings are added the same way but free themselves on close. The list commands get their window
 * through EnsureForm, set OpenOnOK and run it modally. Every lambda holds main and files by
 * reference, so both must outlive these registrations.
 */
#include "patients/ui/patient_commands.h"

#include "core/data/file_form.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/main_form.h"
#include <QMdiArea>
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/patient_form.h"

namespace tolvenix::ui {

namespace {

// An extra patient window that frees itself when closed.
TPatientForm* newPatientWindow(TMainForm& main, TFileForm& files) {
    // Freed on close, so each call gives a new window that does not stay around once shut.
    auto* form = new TPatientForm(files, &main.factory(), TChildForm::Lifetime::FreedOnClose);
    main.mdiArea()->addSubWindow(form);
    return form;
}

// The main window's Lists items open the list so that OK opens the record.
void openContactList(TMainForm& main, ContactView view) {
    // A null result means there is no contact list window, and nothing opens.
    auto* list = qobject_cast<TContactList*>(main.EnsureForm(TContactList::FormNumber));
    if (!list) return;
    list->setView(view);
    list->OpenOnOK = true;
    list->exec();
}

}  // namespace

void InstallPatientCommands(TMainForm& main, TFileForm& files, LogonShell& logon) {
    WindowFactory& factory = main.factory();
    factory.setCreator(TPatientForm::FormNumber, [&main, &files] {
        auto* form = new TPatientForm(files, &main.factory(), TChildForm::Lifetime::Kept);
        main.mdiArea()->addSubWindow(form);
        return form;
    });
    factory.setCreator(TPatientList::FormNumber, [&main, &files] {
        auto* list = new TPatientList(files, &main.factory(), &main);
        // The patient list gets this as its source of extra patient windows.
        list->setExtraPatientWindow([&main, &files] { return newPatientWindow(main, files); });
        return list;
    });
    factory.setCreator(TContactList::FormNumber, [&main, &files] {
        return new TContactList(files, &main.factory(), &main);
    });
    factory.setCreator(TEmployeeList::FormNumber, [&main, &files] {
        return new TEmployeeList(files, &main.factory(), &main);
    });

    main.setCommandHandler(Command::ListPatients, [&main] {
        auto* list = qobject_cast<TPatientList*>(main.EnsureForm(TPatientList::FormNumber));
        if (!list) return;
        list->OpenOnOK = true;
        list->exec();
    });
    main.setCommandHandler(Command::ListAddresses,
                           [&main] { openContactList(main, ContactView::AllRecords); });
    main.setCommandHandler(Command::ListGuarantors,
                           [&main] { openContactList(main, ContactView::Guarantors); });
    main.setCommandHandler(Command::ListInsuranceCompanies,
                           [&main] { openContactList(main, ContactView::Insurance); });
    main.setCommandHandler(Command::DefaultPatientSettings, [&main, &files] {
        TPatientForm* form = newPatientWindow(main, files);
        // Default settings mode is set before FormSetup, so the setup runs in that mode.
        form->setDefaultSettingsMode(true);
        form->FormSetup();
    });
    // A fresh employee list for each use.
    main.setCommandHandler(Command::ProvidersEmployees, [&main, &files] {
        // Built on the stack and run modally, so it is destroyed when exec returns. It is not the
        // list the factory creates.
        TEmployeeList list(files, &main.factory(), &main);
        list.OpenOnOK = true;
        list.exec();
    });

    logon.setEmployeePicker(
        [&files](QWidget* parent) { return TEmployeeList::pick(files, parent); });
}

}  // namespace tolvenix::ui
