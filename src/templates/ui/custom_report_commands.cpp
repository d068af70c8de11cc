#include "templates/ui/custom_report_commands.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <memory>

#include "core/shell/messages.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "templates/ui/custom_print_form.h"
#include "templates/ui/definitions/definition_commands.h"
#include "tolvenix/db/table_files.h"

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

TCustomPrintForm* OpenWorkTableReport(QMdiArea& area, TFileForm& files, const WorkTableReport& report) {
    auto opened = db::Cursor::open(QFile::encodeName(report.path).toStdString(), db::AccessMode::Shared);
    db::Status ready = opened ? (*opened)->setIndex(report.index) : opened.status();
    if (!ready) {
        Messages::statusError(ready);
        return nullptr;
    }
    auto table = std::make_shared<std::unique_ptr<db::Cursor>>(std::move(*opened));
    QString base = report.path;
    base.chop(4);  // ".dbf"
    auto* form = new TCustomPrintForm(files);
    area.addSubWindow(form);
    form->Settings.ReportDate = QDateTime(report.date, QTime(0, 0));
    form->Settings.*report.stands = table->get();
    form->DropWorkTable = [table, base] {
        table->reset();
        // A work table left behind costs nothing: the next run clears it or takes another name.
        (void)db::deleteTableFiles(QFile::encodeName(base).toStdString());
    };
    form->SetReportCode(report.code);
    form->FormSetup();
    return form;
}

void InstallCustomReportCommands(TMainForm& main, TFileForm& files) {
    InstallDefinitionCommands(main, files);
    // Print Reminders is the same window with no code; the practice picks its reminder form.
    for (Command command : {Command::PrintCustomReports, Command::PrintReminders})
        main.setCommandHandler(command, [&main, &files] { NewPrintForm(main, files)->FormSetup(); });
    for (const auto& stock : kStockReports) {
        const QString code = QString::fromLatin1(stock.code);
        main.setCommandHandler(stock.command, [&main, &files, code] {
            TCustomPrintForm* form = NewPrintForm(main, files);
            form->SetReportCode(code);
            form->FormSetup();
        });
    }
    // The patient window's chart print: one patient row, the user starts the run.
    windowLinks().printChart = [&main, &files](uint32_t recordNumber, const QString& code) {
        TCustomPrintForm* form = NewPrintForm(main, files);
        form->Settings.SingleRecord = recordNumber;
        form->SetReportCode(code);
        form->FormSetup();
    };
    // A patient's picture: the "IMAGE" report, its first two filters on the picture.
    windowLinks().printImage = [&main, &files](const QString& patient, int sequence) {
        TCustomPrintForm* form = NewPrintForm(main, files);
        form->SetReportCode(QStringLiteral("IMAGE"));
        form->EditData[0]->setText(patient.trimmed());
        form->EditData[1]->setText(QString::number(sequence));
        form->FormSetup();
    };
    // The bank deposit sheet and the appointment book's day list: each work table stands for one
    // file of its report and goes after the run.
    windowLinks().printDeposit = [&main, &files](const QString& path, const QDate& date) {
        OpenWorkTableReport(*main.mdiArea(), files,
                            {QStringLiteral("DEPOSIT"), path, "KEY", date, &CustomRunSettings::DepositTable});
    };
    windowLinks().printDayList = [&main, &files](const QString& path, const QDate& date) {
        OpenWorkTableReport(*main.mdiArea(), files,
                            {QStringLiteral("SCHEDULE"), path, "MASTER", date, &CustomRunSettings::DayListTable});
    };
}

}  // namespace tolvenix::ui
