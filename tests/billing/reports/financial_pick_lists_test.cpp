// The financial report options window's pick lists of employees, contacts and patients, opened
// from the main window's menu item with the record windows installed.
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QToolButton>

#include "billing/ui/reports/financial_report_commands.h"
#include "billing/ui/reports/tran_journal_form.h"
#include "core/shell/messages.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "financial_practice.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"

namespace tolvenix::test {
namespace {

using ui::TTranJournalForm;

// Adds a guarantor contact (type G) and an insurance contact (type I) to the practice. It then
// shows a main window with the record windows and the financial report commands installed, so the
// options form's pick buttons have lists to open.
class FinancialPickLists : public FinancialPracticeTest {
protected:
    void SetUp() override {
        FinancialPracticeTest::SetUp();
        add(TableNo::Contact, {{"CODE", "GUAR1"}, {"TYPE", "G"}, {"LASTNAME", "Gray"}});
        add(TableNo::Contact, {{"CODE", "DELTA"}, {"TYPE", "I"}, {"COMPANY", "Delta Dental"}});
        // The shared record-window links are reset here and again in TearDown, so windows
        // installed by one test do not carry into the next.
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        new ui::TDefaultForm(main->mdiArea());
        main->resize(1100, 800);
        main->show();
        ui::InstallRecordWindows(*main, files);
        ui::InstallFinancialReportCommands(*main, files);
    }
    void TearDown() override {
        // The main window is destroyed before the links are cleared and the practice is torn down.
        main.reset();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        FinancialPracticeTest::TearDown();
    }
    // Runs the menu command, then fetches the options form from the main window's factory by its
    // form number. qobject_cast gives nullptr if no form of that type is open, and the tests
    // assert against that.
    TTranJournalForm* options(ui::Command command) {
        main->runCommand(command);
        return qobject_cast<TTranJournalForm*>(main->factory().form(TTranJournalForm::FormNumber));
    }
    ScriptedMessages messages;
    std::unique_ptr<ui::TMainForm> main;
};

TEST_F(FinancialPickLists, EmployeePatientAndGuarantorListsFillTheRanges) {
    TTranJournalForm* form = options(ui::Command::TransactionJournal);
    ASSERT_NE(form, nullptr);
    // These four pick buttons are enabled only when the record windows are installed. The tooltip
    // names any button that is not.
    for (QToolButton* b : {form->Employees.fromButton, form->Providers.toButton,
                           form->Guarantors.fromButton, form->Patients.fromButton})
        EXPECT_TRUE(b->isEnabled()) << b->toolTip().toStdString();

    // A choice in "From" fills a blank "To" too.
    ChooseInNextList<ui::TEmployeeList>("HYGCOLE", int(EmployeeListSort::Code));
    form->Employees.fromButton->click();
    EXPECT_EQ(form->Employees.from->text(), "HYGCOLE");
    EXPECT_EQ(form->Employees.to->text(), "HYGCOLE");

    ChooseInNextList<ui::TEmployeeList>("DRADAMS", int(EmployeeListSort::Code));
    form->Providers.toButton->click();
    EXPECT_EQ(form->Providers.to->text(), "DRADAMS");
    // A choice made in "To" leaves a blank "From" blank; only "From" fills the other side.
    EXPECT_TRUE(form->Providers.from->text().isEmpty());

    ChooseInNextList<ui::TPatientList>("JONES00001", int(PatientListSort::Code));
    form->Patients.fromButton->click();
    EXPECT_EQ(form->Patients.from->text(), "JONES00001");

    // OK accepts the contact list's current row. Under the transaction journal, the list holds the
    // guarantor GUAR1 rather than the insurer DELTA, and no message is shown.
    onNextModal<ui::TContactList>([](ui::TContactList* list) { list->okButton()->click(); });
    form->Guarantors.fromButton->click();
    EXPECT_EQ(form->Guarantors.from->text(), "GUAR1");
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The same Guarantors button under the insurance payment analysis lists insurance companies, so OK
// picks DELTA.
TEST_F(FinancialPickLists, InsurancePaymentAnalysisListsTheInsuranceCompanies) {
    TTranJournalForm* form = options(ui::Command::InsurancePaymentAnalysis);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(form->Guarantors.fromButton->isEnabled());
    onNextModal<ui::TContactList>([](ui::TContactList* list) { list->okButton()->click(); });
    form->Guarantors.fromButton->click();
    EXPECT_EQ(form->Guarantors.from->text(), "DELTA");
}

}  // namespace
}  // namespace tolvenix::test
