// The options window and the graph window, on the offscreen platform.
#include <QCheckBox>
#include <QChartView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPieSeries>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

#include "billing/reports/graph_data.h"
#include "billing/ui/reports/financial_report_commands.h"
#include "billing/ui/reports/graph_form.h"
#include "billing/ui/reports/tran_journal_form.h"
#include "core/maintenance/practice_selection.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "financial_practice.h"

namespace tolvenix::test {
namespace {

using ui::TGraphForm;
using ui::TTranJournalForm;

// Fixture that builds the options window over the shared financial practice, handing it a getter
// for the test's own graph window so graph reports open a window the tests can inspect; both are
// held in QPointer so a test can see when a window has freed itself.
class FinancialWindowsTest : public FinancialPracticeTest {
protected:
    // The system date is set before the options window is built, which is why the Day Sheet case
    // expects its service-from date prefilled as " 3/ 9/2026".
    void SetUp() override {
        FinancialPracticeTest::SetUp();
        SetSystemDate(QDate(2026, 3, 9));
        ASSERT_TRUE(files.Lookup) << "the patient-type hints read the look-up table";
        m_graph = new TGraphForm;
        // The getter returns m_graph.data(), which becomes null if the graph window has been
        // destroyed, since QPointer clears itself when its object goes.
        m_form = new TTranJournalForm(files, {}, [this] { return m_graph.data(); });
    }
    // A QPointer whose window freed itself converts to nullptr, and deleting nullptr does nothing,
    // so windows that closed themselves during a test are not deleted twice here.
    void TearDown() override {
        delete m_form;
        delete m_graph;
        FinancialPracticeTest::TearDown();
    }

    // FormSetup reads Tag, so Tag must be set first; calling Setup again on the same form switches
    // it to another report.
    void Setup(FinancialReport report) {
        m_form->Tag = int(report);
        m_form->FormSetup();
    }

    // Runs Print into a PDF; gives its text.
    QString PrintToPdf(const QString& name, bool preview = false) {
        // The installed printer sends Print to the PDF without any dialog, and it is uninstalled
        // afterwards so later tests do not print into it.
        const QString pdf = path(name);
        PdfReportPrinter printer(pdf);
        ReportPrinterDialogs::install(&printer);
        m_form->BitBtnPrintClick(preview);
        // This flushes deleteLater requests, so a window that schedules its own deletion on a
        // successful run is already gone, and m_form already null, when this helper returns.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ReportPrinterDialogs::install(nullptr);
        // An empty string means no PDF was written, which is how a refused run shows; -layout
        // keeps the report's columns on their lines.
        return QFile::exists(pdf) ? QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}))
                                  : QString();
    }

    // Collects every message the windows show, so tests can count them or read the last one
    // instead of waiting on a dialog.
    ScriptedMessages m_messages;
    QPointer<TGraphForm> m_graph;
    QPointer<TTranJournalForm> m_form;
};

// A bill range is read as the numbers meant; text that is none is told and the report does not
// start.
TEST_F(FinancialWindowsTest, ABillRangeTypedAsNoNumberStopsTheReport) {
    // Each bad text is tried in each of the two bill edits in turn; "1e3" and "12.5" are refused
    // like letters, so neither exponents nor fractions are accepted.
    Setup(FinancialReport::TransactionJournal);
    for (QLineEdit* edit : {m_form->Invoices.from, m_form->Invoices.to}) {
        for (const char* typed : {"4O", "2x", "abc", "1e3", "12.3.4", "12.5"}) {
            SCOPED_TRACE(std::string(typed));
            // Both edits are cleared on each round, so exactly one field holds bad text and
            // exactly one message is expected to name it.
            m_form->Invoices.from->clear();
            m_form->Invoices.to->clear();
            edit->setText(QString::fromLatin1(typed));
            m_messages.clear();
            EXPECT_FALSE(m_form->Options());
            ASSERT_EQ(m_messages.shown().size(), 1);
            EXPECT_TRUE(m_messages.lastText().contains(QString::fromLatin1(typed)));
        }
    }
    // A thousands comma and surrounding blanks are accepted: "1,250" gives 1250 and " 2000 " gives
    // 2000.
    m_form->Invoices.from->setText("1,250");
    m_form->Invoices.to->setText(" 2000 ");
    const std::optional<TranJournalOptions> options = m_form->Options();
    ASSERT_TRUE(options) << m_messages.lastText().toStdString();
    EXPECT_EQ(options->billFrom, 1250);
    EXPECT_EQ(options->billTo, 2000);
}

// Each row gives the title, the visibility of the four check boxes and the masked service-from
// text for one report; only the Day Sheet starts with a date, while the others show the empty
// mask.
TEST_F(FinancialWindowsTest, FormSetupFollowsTheTag) {
    struct Case {
        FinancialReport report;
        const char* caption;
        bool notes, providers, receivable, totalsOnly;
        const char* serviceFrom;
    };
    const Case cases[] = {
        {FinancialReport::DaySheet, "Print Day Sheet", true, true, true, false, " 3/ 9/2026"},
        {FinancialReport::TransactionJournal, "Print Transaction Journal", true, true, true, true,
         "  /  /    "},
        {FinancialReport::PracticeAnalysis, "Print Practice Analysis", false, false, false, false,
         "  /  /    "},
        {FinancialReport::CostOfGoodsSold, "Print Inventory Cost of Goods Sold", false, false,
         false, false, "  /  /    "},
        {FinancialReport::GraphReceiptsByEmployee, "Graph Receipts by Employee", false, false,
         false, false, "  /  /    "},
        {FinancialReport::InsurancePaymentAnalysis, "Print Insurance Payment Analysis", false,
         false, false, false, "  /  /    "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // Text left in a range before Setup must be cleared by FormSetup, so a reused window never
        // carries one report's bounds into the next.
        m_form->Guarantors.from->setText("LEFTOVER");
        Setup(c.report);
        EXPECT_EQ(m_form->windowTitle(), QString::fromLatin1(c.caption));
        EXPECT_EQ(m_form->CheckBoxNotes->isVisibleTo(m_form), c.notes);
        EXPECT_EQ(m_form->CheckBoxProviderTotals->isVisibleTo(m_form), c.providers);
        EXPECT_EQ(m_form->CheckBoxAR->isVisibleTo(m_form), c.receivable);
        EXPECT_EQ(m_form->CheckBoxAR->isChecked(), c.receivable);
        EXPECT_EQ(m_form->CheckBoxTotalsOnly->isVisibleTo(m_form), c.totalsOnly);
        EXPECT_EQ(m_form->MaskEditDate1->dateText(), QString::fromLatin1(c.serviceFrom));
        EXPECT_TRUE(m_form->Guarantors.from->text().isEmpty());
        EXPECT_EQ(m_form->PageControl1->currentIndex(), 0);
        EXPECT_EQ(m_form->ComboBoxFilter->currentText(), "All Transactions");
        // Only the insurance analysis relabels the guarantor range as companies; every other
        // report keeps the guarantor label.
        const bool insurance = c.report == FinancialReport::InsurancePaymentAnalysis;
        EXPECT_EQ(m_form->Guarantors.label->text(), insurance ? TTranJournalForm::kInsuranceCompanies
                                                              : TTranJournalForm::kRangeOfGuarantors);
        if (insurance) {
            EXPECT_FALSE(m_form->BitBtnHelp->isEnabled());  // no page for it
        }
    }
}

TEST_F(FinancialWindowsTest, EveryEditIsLabelledAndListButtonsWaitForTheirLists) {
    Setup(FinancialReport::TransactionJournal);
    for (QLineEdit* edit : m_form->findChildren<QLineEdit*>()) {
        // Hidden edits are skipped, as are the line edits that editable combo boxes hold as
        // children, since those take their labels from the combo.
        if (!edit->isVisibleTo(m_form) || qobject_cast<QComboBox*>(edit->parentWidget())) continue;
        // An edit counts as labelled if it has an accessible name or if any label on the form
        // names it as its buddy.
        bool labelled = !edit->accessibleName().isEmpty();
        for (QLabel* label : m_form->findChildren<QLabel*>())
            labelled = labelled || label->buddy() == edit;
        EXPECT_TRUE(labelled) << edit->objectName().toStdString();
    }
    // No patient list here: its buttons are disabled, not dead.
    EXPECT_FALSE(m_form->Patients.fromButton->isEnabled());
}

// The tab is switched to index 1 before a patient is typed, and the blanks around " SMITH00001 "
// must be trimmed for the bound to match.
TEST_F(FinancialWindowsTest, PrintRunsTheReportAndTheWindowFreesItself) {
    Setup(FinancialReport::TransactionJournal);
    m_form->PageControl1->setCurrentIndex(1);
    m_form->Patients.from->setText(" SMITH00001 ");
    const QString text = PrintToPdf("journal.pdf");
    EXPECT_TRUE(text.contains("Transaction Journal"));
    EXPECT_TRUE(text.contains("SMITH00001 - Smith, John"));
    EXPECT_FALSE(text.contains("Jones"));
    // A successful print closes the window and frees it once the deferred deletions are flushed.
    EXPECT_TRUE(m_form.isNull());  // closed and freed
}

// February 30 fails date validation, so no PDF is written, the window stays open, and focus moves
// to the date edit that was refused.
TEST_F(FinancialWindowsTest, ADateThatIsNoDateIsRefusedAndNothingRuns) {
    Setup(FinancialReport::PracticeAnalysis);
    m_form->MaskEditDate2->setDateText("2/30/2026");
    const QString text = PrintToPdf("refused.pdf");
    EXPECT_TRUE(text.isEmpty());
    EXPECT_TRUE(m_messages.lastText().contains("is not a valid date")) << m_messages.lastText();
    ASSERT_FALSE(m_form.isNull());
    // The window is not shown here: the edit its focus goes to is the one it would have.
    EXPECT_EQ(m_form->focusWidget(), m_form->MaskEditDate2);
}

// Preview on a graph report fills the graph window and shows it, and the options window frees
// itself.
TEST_F(FinancialWindowsTest, ReceiptsGraphShowsPaymentsAsPositiveSlices) {
    Setup(FinancialReport::GraphReceiptsByEmployee);
    m_form->BitBtnPrintClick(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(m_form.isNull());
    ASSERT_FALSE(m_graph.isNull());
    EXPECT_TRUE(m_graph->isVisible());
    EXPECT_EQ(m_graph->ShownKind(), ui::GraphKind::Pie);
    const GraphData& data = m_graph->Data();
    EXPECT_EQ(data.title, QStringList({"Maple Street Dental", "Receipts By Employee"}));
    ASSERT_EQ(data.points.size(), 2u);
    // The two totals are 885 and 76, together 961; 885/961 is about 92.1% and 76/961 about 7.9%,
    // which are shown rounded as 92% and 8%.
    EXPECT_DOUBLE_EQ(data.points[0].value, 885);  // DRADAMS: 55 + 800 + 30
    EXPECT_EQ(data.points[0].label, "Helen Adams 92%");
    EXPECT_DOUBLE_EQ(data.points[1].value, 76);
    EXPECT_EQ(data.points[1].label, "Laura M. Cole 8%");
    auto* pie = qobject_cast<QPieSeries*>(m_graph->Chart(ui::GraphKind::Pie)->chart()->series().value(0));
    ASSERT_NE(pie, nullptr);
    // Slices take their colours in order, red first and yellow second.
    EXPECT_EQ(pie->slices().value(0)->color(), QColor(255, 0, 0));
    EXPECT_EQ(pie->slices().value(1)->color(), QColor(255, 255, 0));

    // Index 2 selects vertical bars, and the change handler is called directly; the pie chart must
    // then be hidden.
    m_graph->ComboBox1->setCurrentIndex(2);
    m_graph->ComboBox1Change();
    EXPECT_TRUE(m_graph->Chart(ui::GraphKind::VerticalBars)->isVisibleTo(m_graph));
    EXPECT_FALSE(m_graph->Chart(ui::GraphKind::Pie)->isVisibleTo(m_graph));

    const QString pdf = path("graph.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    m_graph->BitBtnPrintClick();
    ReportPrinterDialogs::install(nullptr);
    const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
    // 792 x 612 points is 11 by 8.5 inches at 72 points an inch, a landscape letter page.
    EXPECT_TRUE(info.contains("792 x 612")) << info.toStdString();  // landscape
    const QString text = QString::fromUtf8(RunTool("pdftotext", {pdf, "-"}));
    EXPECT_TRUE(text.contains("Receipts By Employee"));
    EXPECT_TRUE(text.contains("$885"));
}

// A graph with no qualifying line says so instead of closing without a word.
TEST_F(FinancialWindowsTest, AGraphWithNothingToShowSaysSo) {
    // No line falls within these two days of 2001, so the graph window stays hidden and the
    // nothing-to-print message is shown.
    Setup(FinancialReport::GraphPracticeAnalysis);
    m_form->MaskEditDate1->setDateText("1/1/2001");
    m_form->MaskEditDate2->setDateText("1/2/2001");
    m_form->BitBtnPrintClick(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(m_graph.isNull());
    EXPECT_FALSE(m_graph->isVisible());
    EXPECT_EQ(m_messages.lastText(), kNothingToPrintMessage);
}

TEST_F(FinancialWindowsTest, PracticeGraphGroupsByCategoryAndZeroTotalsGetNoLabels) {
    TranJournalOptions o = Options(FinancialReport::GraphPracticeAnalysis);
    o.serviceDates = {Day(2026, 3, 1), Day(2026, 3, 9)};
    auto lines = FinancialLines::Open(files, o);
    ASSERT_TRUE(lines.ok());
    GraphOutcome graph =
        CalculateGraphData(**lines, *PracticeReportSettings::FromFirm(files), nullptr);
    ASSERT_EQ(graph.data.points.size(), 3u);
    EXPECT_EQ(graph.data.points[0].label, "Diagnostic 10%");  // EXAM: 55 + 55 + 20
    EXPECT_EQ(graph.data.points[1].label, "Restorative 83%");  // CROWN
    EXPECT_EQ(graph.data.points[2].label, "Preventive 7%");    // PROPHY of 3/5
    EXPECT_EQ(graph.data.foot, QStringList({"From: March, 1, 2026", "To: March, 9, 2026"}));
    // Written out for a person to judge.
    ui::RenderGraph(ui::GraphKind::PieWithLabels, graph.data, QSize(900, 600)).save(path("pie.png"));
    ui::RenderGraph(ui::GraphKind::HorizontalBars, graph.data, QSize(900, 600)).save(path("bars.png"));
    // When TOLVENIX_KEEP_GRAPHS names a directory, the rendered images are copied there so they
    // outlive the test's scratch directory.
    if (qEnvironmentVariableIsSet("TOLVENIX_KEEP_GRAPHS")) {
        QFile::copy(path("pie.png"), qEnvironmentVariable("TOLVENIX_KEEP_GRAPHS") + "/pie.png");
        QFile::copy(path("bars.png"), qEnvironmentVariable("TOLVENIX_KEEP_GRAPHS") + "/bars.png");
    }

    // A charge and its exact reversal on one day sum to zero, which leaves one point whose share
    // of a zero total gets no label.
    line("1006", "1", "4/2/2026", "GRAY000001", "DRADAMS", "EXAM", "CH", "1", "55.00");
    line("1006", "1", "4/2/2026", "GRAY000001", "DRADAMS", "EXAM", "CH", "1", "-55.00");
    o.serviceDates = {Day(2026, 4, 2), Day(2026, 4, 2)};
    auto zero = FinancialLines::Open(files, o);
    ASSERT_TRUE(zero.ok());
    graph = CalculateGraphData(**zero, *PracticeReportSettings::FromFirm(files), nullptr);
    ASSERT_EQ(graph.data.points.size(), 1u);
    EXPECT_TRUE(graph.data.points[0].label.isEmpty());
}

// The main window is built with default seams and a default MDI child, then shown, so that the
// menu commands can open their windows through its form factory.
TEST_F(FinancialWindowsTest, MainWindowItemsOpenAFreshOptionsWindowWithTheirTag) {
    ui::TMainForm main{ui::MainFormSeams{}};
    new ui::TDefaultForm(main.mdiArea());
    main.resize(1000, 760);
    main.show();
    ui::InstallFinancialReportCommands(main, files);
    auto options = [&main] {
        return qobject_cast<TTranJournalForm*>(main.factory().form(TTranJournalForm::FormNumber));
    };
    ASSERT_TRUE(main.menuAction(ui::Command::InventoryCostOfGoodsSold)->isEnabled());
    main.runCommand(ui::Command::InventoryCostOfGoodsSold);
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(options()->Tag, int(FinancialReport::CostOfGoodsSold));
    EXPECT_EQ(options()->windowTitle(), "Print Inventory Cost of Goods Sold");
    // Cancel frees the options window, so the factory no longer reports it as created and the next
    // command builds a fresh one.
    options()->BitBtnCancel->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(main.factory().FormCreated(TTranJournalForm::FormNumber));

    main.runCommand(ui::Command::GraphBillingByEmployee);
    ASSERT_NE(options(), nullptr);
    EXPECT_EQ(options()->windowTitle(), "Graph Billing by Employee");
    // Preview on a graph command replaces the options window with the graph window, whose title's
    // second line names the report.
    options()->BitBtnPreview->click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(options(), nullptr);
    auto* graph = qobject_cast<TGraphForm*>(main.factory().form(TGraphForm::FormNumber));
    ASSERT_NE(graph, nullptr);
    EXPECT_TRUE(graph->isVisible());
    EXPECT_EQ(graph->Data().title.value(1), "Billing By Employee");
    graph->BitBtnClose->click();
    EXPECT_FALSE(graph->isVisible());
    // Close only hides the graph window; the factory keeps the same object for the next graph.
    EXPECT_EQ(main.factory().form(TGraphForm::FormNumber), graph);  // kept for the next graph
}

}  // namespace
}  // namespace tolvenix::test
