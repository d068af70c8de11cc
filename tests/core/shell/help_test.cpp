// The help layer: pages by help context number in the help window, Help buttons and F1.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBrowser>
#include <QTextDocument>
#include <QVBoxLayout>

#include "backup/ui/exchange/export_form.h"
#include "backup/ui/exchange/import_form.h"
#include "billing/reports/financial_report_options.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/codes/code_form.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "core/shell/help.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/lookup/lookup_form.h"
#include "core/ui/shell/help_window.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/employee/employee_form.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/reminders/recall_form.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/search/appt_search_form.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/ui/views/appt_view_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

// A HelpPresenter that opens nothing and only records, in order, each context it was asked to
// show, so a test can read back which page a Help button wanted.
struct CountingHelp : HelpPresenter {
    QList<int> shown;
    void showHelp(int context) override { shown << context; }
};

// HelpPageUrl maps a context to a qrc page named by its number and falls back to the contents
// page, 0.html, for a number with no page. The help window is shown non-modal, so it can stay open
// beside the window the user works in.
TEST(Help, PagesAreShippedByContextNumberAndTheContentsStandInForTheRest) {
    test::EnsureTestApplication();
    EXPECT_EQ(HelpPageUrl(0).toString(), "qrc:/help/0.html");
    // 987 has no page shipped, so it gets the very URL of context 0.
    EXPECT_EQ(HelpPageUrl(987).toString(), "qrc:/help/0.html");
    THelpWindow window;
    window.showHelp(0);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.isModal());
    EXPECT_EQ(window.browser()->documentTitle(), "Tolvenix Help - Contents");
    // Every window there is has its section.
    const QString text = window.browser()->toPlainText();
    // Each missing section is streamed into the failure message, so one run lists every section
    // the contents page lacks.
    for (const char* section :
         {"The main window", "Password and Security Settings", "Open Practice", "Reset Balances",
          "Rebuild Indexes", "Exit Tolvenix", "Logging on and off"})
        EXPECT_TRUE(text.contains(section)) << section;
}

// Every context a window shows (by its Help button or F1) has a page of its own: not the
// contents, and not the page of another window that happens to share a number.
TEST(Help, EveryWindowsContextHasItsOwnPage) {
    // Three windows share the "Appointment Book" title, yet each must still resolve to a page
    // other than the contents; some rows give their context as a bare number.
    test::EnsureTestApplication();
    const struct {
        int context;
        const char* title;
    } windows[] = {
        {TPatientForm::kHelpContext, "Patient File"},
        {kCodeHelpContext, "Billing Codes"},
        {TEmployeeForm::HelpContext, "Employees"},
        {kEstimateHelpContext, "Patient Estimates"},
        {kBillingHelpContext, "Patient Billing"},
        {TRecallForm::HelpContext, "Reminders"},
        {TContactList::kHelpContext, "Address List"},
        {TAddressForm::kHelpContext, "Address File"},
        {TInsCoForm::kHelpContext, "Insurance Companies"},
        {TGuarantorForm::kHelpContext, "Guarantor File"},
        {TLookupForm::kHelpContext, "Look-up Codes"},
        {kExportHelpContext, "Export Data Files"},
        {kImportHelpContext, "Import Data Files"},
        {kTasksHelpContext, "Tasks"},
        {kScheduleHelpContext, "Appointment Book"},
        {kViewsHelpContext, "Appointment Book"},
        {TApptDetailForm::kHelpContext, "Appointment Book"},
        {TApptRepeatForm::kHelpContext, "Repeat Appointment"},
        {TApptSearchForm::kHelpContext, "Search Appointments"},
        {ReportInfo(FinancialReport::DaySheet).helpContext, "Day Sheet"},
        {ReportInfo(FinancialReport::TransactionJournal).helpContext, "Transaction Journal"},
        {ReportInfo(FinancialReport::PracticeAnalysis).helpContext, "Practice Analysis"},
        {ReportInfo(FinancialReport::CostOfGoodsSold).helpContext, "Inventory Cost of Goods Sold"},
        {ReportInfo(FinancialReport::GraphPracticeAnalysis).helpContext, "Graphs"},
        {7, "Generate Contract Payments"},
        {22, "Print Inventory Item List"},
        {23, "Print Inventory Reorder Report"},
        {28, "Post to QuickBooks"},
        {32, "Apply Batch Payments"},
        {kFinanceChargeHelpContext, "Generate Finance Charges"},
    };
    // One window serves every row, so each showHelp must replace the page the row before left in
    // it.
    THelpWindow help;
    for (const auto& window : windows) {
        // Checking the URL first tells a context that fell back to the contents apart from a page
        // with the wrong title.
        EXPECT_NE(HelpPageUrl(window.context), HelpPageUrl(0)) << window.title;
        help.showHelp(window.context);
        // The expected title is the fixed prefix plus the row's title, such as "Tolvenix Help -
        // Day Sheet"; the context number names the failing row.
        EXPECT_EQ(help.browser()->documentTitle(), QStringLiteral("Tolvenix Help - ") + window.title)
            << "context " << window.context;
    }
}

// A Help button made with no presenter set is disabled. Made with one, it is enabled, captioned
// "&Help", and on click passes its own context, here 11, to the presenter.
TEST(Help, HelpButtonsShowTheirPageAndWaitForAViewer) {
    test::EnsureTestApplication();
    QWidget window;
    // Cleared first so the disabled case does not depend on a presenter left by an earlier test.
    SetHelpPresenter(nullptr);
    EXPECT_FALSE(NewHelpButton(&window, 11)->isEnabled());
    CountingHelp help;
    SetHelpPresenter(&help);
    QPushButton* button = NewHelpButton(&window, 11);
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), "&Help");
    button->click();
    EXPECT_EQ(help.shown, QList<int>({11}));
    // Cleared again so later tests start with no presenter, as this one did.
    SetHelpPresenter(nullptr);
}

// F1 in a field asks for the context of the window holding the field: 11 for the tagged window,
// and 0, the contents, for a window with none.
TEST(Help, F1ShowsThePageOfTheWindowTheUserIsIn) {
    test::EnsureTestApplication();
    QList<int> asked;
    MainFormSeams seams;
    seams.showHelp = [&](int context) { asked << context; };
    TMainForm main(seams);
    // Installed before any key is sent; the two windows below are loose top-level widgets, not
    // children of the main form.
    main.InstallMessageHook();

    QWidget tasks;
    // The context is set on the window, not on the edit, so F1 in the edit must be resolved
    // through its parent.
    SetHelpContext(&tasks, 11);
    auto* layout = new QVBoxLayout(&tasks);
    auto* edit = new QLineEdit(&tasks);
    layout->addWidget(edit);
    QWidget plain;
    auto* other = new QLineEdit(&plain);
    (new QVBoxLayout(&plain))->addWidget(other);
    // The windows are handled in order, tasks and then plain, which is the order of the expected
    // list.
    for (auto [window, field] : {std::pair{&tasks, edit}, std::pair{&plain, other}}) {
        window->show();
        QApplication::setActiveWindow(window);
        field->setFocus();
        // Lets activation and focus settle before the key arrives, so the active window is the one
        // just shown.
        QApplication::processEvents();
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        // sendEvent delivers the key synchronously to the focused field, so the seam has run
        // before the loop moves on.
        QCoreApplication::sendEvent(field, &f1);
    }
    EXPECT_EQ(asked, QList<int>({11, 0}));
}

}  // namespace
