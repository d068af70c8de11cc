#include "patients/ui/record/record_windows.h"

#include <QMdiArea>

#include "core/data/file_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/ui/reminders/alert_form.h"
#include "patients/ui/reminders/recall_form.h"

namespace tolvenix::ui {
namespace {

template <class Form>
void AddCreator(TMainForm& main, TFileForm& files) {
    main.factory().setCreator(Form::FormNumber, [&main, &files] {
        auto* form = new Form(files);
        main.mdiArea()->addSubWindow(form);
        form->hide();
        return form;
    });
}

}  // namespace

void InstallRecordWindows(TMainForm& main, TFileForm& files) {
    AddCreator<TGuarantorForm>(main, files);
    AddCreator<TAddressForm>(main, files);
    AddCreator<TEmployeeForm>(main, files);
    AddCreator<TRecallForm>(main, files);
    if (!AlertForm()) SetAlertForm(new TAlertForm(files, &main));

    main.setCommandHandler(Command::ReminderFile, [&main] {
        if (auto* form = qobject_cast<TRecallForm*>(main.EnsureForm(TRecallForm::FormNumber))) {
            form->FormSetup();
            form->navigate(0);
        }
    });
}

TInsCoForm* NewInsuranceCompanyWindow(TMainForm& main, TFileForm& files) {
    auto* form = new TInsCoForm(files);
    main.mdiArea()->addSubWindow(form);
    form->FormSetup();
    return form;
}

}  // namespace tolvenix::ui
