/*
 * Registers creators for the graph window and the transaction journal options window with the main
 * form's factory. It then points every financial report and graph command at the options window.
 * Each handler stores the report kind in the options window's Tag and calls FormSetup, so one
 * window serves every report. The options window receives pick lists: look-up code lists for the
 * two patient types, plus the employee, contact and patient choosers, each only where the record
 * windows' links provide it. It also receives a callback that fetches the graph window on demand.
 * Both `main` and `files` are captured by reference and must outlive the handlers.
 */
#include "billing/ui/reports/financial_report_commands.h"

#include <QMdiArea>

#include "billing/ui/reports/graph_form.h"
#include "billing/ui/reports/tran_journal_form.h"
#include "core/data/file_form.h"
#include "core/ui/lookup/lookup_list.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/record/record_links.h"

namespace tolvenix::ui {
namespace {

// The look-up code list of a patient type as a range edit's pick list.
RangePicker LookupPicker(TFileForm& files, const QString& type) {
    // The picker keeps `files` by reference and copies the type; each call opens the look-up list
    // modally over the given parent.
    return [&files, type](QWidget* parent) -> std::optional<QString> {
        // With no look-up table open, the picker offers nothing and the edit is left unchanged.
        if (!files.Lookup) return std::nullopt;
        TLookupList list(files, type, parent);
        list.exec();
        // A list closed without accepting leaves the edit as it was.
        if (list.ResultCode() != ResultDialog::kAccept) return std::nullopt;
        // The code returned is the CODE field of the look-up table's current record after the list
        // closes.
        return QString::fromStdString(files.Lookup->asString("CODE"));
    };
}

// A list of the record windows' links as a range edit's pick list.
RangePicker ListPicker(std::function<ListChoice(QWidget*)> choose) {
    // Adapts a record-window chooser to the RangePicker signature, passing its result through
    // ChosenCode.
    return [choose = std::move(choose)](QWidget* parent) { return ChosenCode(choose(parent)); };
}

}  // namespace

void InstallFinancialReportCommands(TMainForm& main, TFileForm& files) {
    // The graph window is added to the MDI area hidden; it appears only when a graph preview calls
    // ShowGraph.
    main.factory().setCreator(TGraphForm::FormNumber, [&main] {
        auto* form = new TGraphForm;
        main.mdiArea()->addSubWindow(form);
        // Hidden right after it is added, so creating it during a graph run does not flash an
        // empty window.
        form->hide();
        return form;
    });
    // A new set of pick lists is built each time the options window is created, since that window
    // is freed when it closes.
    main.factory().setCreator(TTranJournalForm::FormNumber, [&main, &files] {
        TranJournalPickLists picks;
        picks.patientType1 = LookupPicker(files, QStringLiteral("1"));
        picks.patientType2 = LookupPicker(files, QStringLiteral("2"));
        // The employee, contact and patient lists the record windows open; a list that is not
        // there leaves its buttons disabled.
        const RecordWindowLinks& links = recordWindowLinks();
        if (auto choose = links.chooseEmployee) {
            picks.employees = ListPicker([choose](QWidget* p) { return choose(p, true); });
            // Providers use the same employee chooser, so both rows list the same codes.
            picks.providers = picks.employees;
        }
        if (auto choose = links.chooseContact) {
            // Guarantors and insurers differ only in the contact view; the options window uses
            // insurers for the insurance payment analysis.
            picks.guarantors = ListPicker([choose](QWidget* p) {
                return choose(p, ContactView::Guarantors, false, false, false);
            });
            picks.insurers = ListPicker([choose](QWidget* p) {
                return choose(p, ContactView::Insurance, false, false, false);
            });
        }
        if (auto choose = links.choosePatient) {
            picks.patients =
                ListPicker([choose](QWidget* p) { return choose(p, QString(), false); });
        }
        // The graph window is made the first time a graph runs, not now; EnsureForm returns the
        // existing one after that.
        auto graph = [&main] {
            return qobject_cast<TGraphForm*>(main.EnsureForm(TGraphForm::FormNumber));
        };
        auto* form = new TTranJournalForm(files, std::move(picks), graph);
        main.mdiArea()->addSubWindow(form);
        return form;
    });
    // Each command maps to one report kind, and the options window reads that kind back from Tag.
    const std::pair<Command, FinancialReport> items[] = {
        {Command::DaySheet, FinancialReport::DaySheet},
        {Command::TransactionJournal, FinancialReport::TransactionJournal},
        {Command::PracticeAnalysis, FinancialReport::PracticeAnalysis},
        {Command::InventoryCostOfGoodsSold, FinancialReport::CostOfGoodsSold},
        {Command::GraphBillingByEmployee, FinancialReport::GraphBillingByEmployee},
        {Command::GraphReceiptsByEmployee, FinancialReport::GraphReceiptsByEmployee},
        {Command::GraphPracticeAnalysis, FinancialReport::GraphPracticeAnalysis},
        {Command::InsurancePaymentAnalysis, FinancialReport::InsurancePaymentAnalysis}};
    for (const auto& [command, report] : items) {
        // The init-capture copies the report, because a structured binding cannot be captured
        // directly before C++20.
        main.setCommandHandler(command, [&main, report = report] {
            auto* form =
                qobject_cast<TTranJournalForm*>(main.EnsureForm(TTranJournalForm::FormNumber));
            if (!form) return;
            // Tag must be set before FormSetup, which sets captions, check boxes and help for the
            // report kind.
            form->Tag = int(report);
            form->FormSetup();
        });
    }
}

}  // namespace tolvenix::ui
