#include "templates/ui/custom_report_commands.h"

#include <QMdiArea>

#include "core/ui/shell/main_form.h"
#include "patients/ui/chart/tooth_chart_panel.h"
#include "templates/ui/custom_print_form.h"

namespace tolvenix::ui {
namespace {

// The Lists and Labels items and the stock report each one opens.
constexpr struct {
    Command command;
    const char* code;
} kStockReports[] = {
    {Command::ReportListPatients, "PATIENTS"},
    {Command::ReportListGuarantors, "GUARANTOR"},
    {Command::ReportListInsuranceCompanies, "INSURANCE"},
    {Command::ReportListOtherCompanies, "COMPANY"},
    {Command::ReportListContacts, "CONTACT"},
    {Command::ReportListProcedureCodes, "CODELIST"},
    {Command::ReportListBillingCodes, "BILLCODES"},
    {Command::LabelsPatients, "LABELS"},
    {Command::LabelsGuarantors, "GUARLABEL"},
    {Command::LabelsInsuranceCompanies, "INSLABEL1"},
    {Command::LabelsContacts, "ADDLABEL"},
};

TCustomPrintForm* NewPrintForm(TMainForm& main, TFileForm& files) {
    auto* form = new TCustomPrintForm(files);
    main.mdiArea()->addSubWindow(form);
    return form;
}

}  // namespace

void InstallCustomReportCommands(TMainForm& main, TFileForm& files) {
    main.setCommandHandler(Command::PrintCustomReports, [&main, &files] {
        NewPrintForm(main, files)->FormSetup();
    });
    for (const auto& stock : kStockReports) {
        const QString code = QString::fromLatin1(stock.code);
        main.setCommandHandler(stock.command, [&main, &files, code] {
            TCustomPrintForm* form = NewPrintForm(main, files);
            form->SetReportCode(code);
            form->FormSetup();
        });
    }
    // The patient window's chart print: one patient row, the user starts the run.
    ToothChartPanel::setPrintHook([&main, &files](quint32 recordNumber, const QString& code) {
        TCustomPrintForm* form = NewPrintForm(main, files);
        form->Settings.SingleRecord = recordNumber;
        form->SetReportCode(code);
        form->FormSetup();
    });
}

}  // namespace tolvenix::ui
