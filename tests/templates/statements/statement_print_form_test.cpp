/*
 * GUI tests for the statement, ledger and aging windows over the seeded practice. Each window is
 * opened in an MDI area, set up, and driven through its widgets or its print button. The preview
 * host, printer dialogs, message presenter and record-list links are replaced by recorders that
 * capture what would be shown or asked. The tests check the choices read from the practice record,
 * the range lists, and what a preview or a run that prints nothing produces. They also check the
 * order in which messages, the file question and the progress window appear.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>

#include <QApplication>
#include <QButtonGroup>
#include <QInputDialog>
#include <QTimer>
#include <QTemporaryDir>
#include <QTest>

#include "core/reports/report_printer.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/reports/report_process_form.h"
#include "patients/ui/record/record_links.h"
#include "statement_practice.h"
#include "templates/ui/statements/aging_form.h"
#include "templates/ui/statements/statement_print_form.h"

namespace tolvenix {
namespace {

using test::StatementPracticeTest;

// Registers itself as the preview host for its lifetime and keeps the last document it was given,
// so an empty pointer means no preview came out.
class CapturedStatementPreview : public ReportPreviewHost {
public:
    CapturedStatementPreview() { install(this); }
    ~CapturedStatementPreview() override { install(nullptr); }
    void showPreview(std::shared_ptr<ReportDocument> document) override { last = std::move(document); }
    std::shared_ptr<ReportDocument> last;
};

class StatementPrintFormTest : public StatementPracticeTest {
protected:
    void SetUp() override {
        StatementPracticeTest::SetUp();
        // Stores statement and ledger choices on the practice record through a separate cursor,
        // then moves the fixture's firm cursor back to the first row. STMT_SUB 2 is what the first
        // test reads back as subtotals by bill.
        auto firm = db::Cursor::open(practice.path(TableNo::Firm), db::AccessMode::Shared);
        ASSERT_TRUE((*firm)->first());
        ASSERT_TRUE((*firm)->edit() && test::setValues(**firm, {{"STMT_FORM1", "STMT"}, {"STMT_SUB", "2"},
                                                                 {"LEDGR_FORM", "LEDG"}, {"LEDGR_AGE", "1"}}) &&
                    (*firm)->post());
        ASSERT_TRUE(practice[TableNo::Firm].first());
        // A shown area gives the forms real visibility and focus, which several checks read.
        area = std::make_unique<QMdiArea>();
        area->resize(1000, 800);
        area->show();
    }
    // The form is handed to the area before FormSetup runs.
    ui::TPrintCustomStatementForm* open(StatementMode mode, bool estimates = false) {
        auto* form = new ui::TPrintCustomStatementForm(practice.files, mode, estimates);
        area->addSubWindow(form);
        form->FormSetup();
        return form;
    }
    ui::TAgingForm* openAging(AgingReport report) {
        auto* form = new ui::TAgingForm(practice.files, report);
        area->addSubWindow(form);
        form->FormSetup();
        return form;
    }
    void TearDown() override {
        // Clears the list callbacks a test installed, since they capture that test's locals.
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        StatementPracticeTest::TearDown();
    }
    template <typename T>
    T* child(QWidget* form, const char* name) {
        // A missing child fails with its name and returns null.
        T* w = form->findChild<T*>(name);
        EXPECT_TRUE(w) << name;
        return w;
    }
    std::unique_ptr<QMdiArea> area;
    ScriptedMessages messages;
};

TEST_F(StatementPrintFormTest, EachModeShowsItsOwnChoicesFromThePracticeRecord) {
    auto* statements = open(StatementMode::Statement);
    EXPECT_EQ(statements->windowTitle(), "Print Statements");
    EXPECT_EQ(statements->tabs()->tabText(1), "&Ranges to Print");
    EXPECT_EQ(child<QLineEdit>(statements, "MaskEditForm")->text(), "STMT");
    EXPECT_EQ(statements->focusWidget(), child<QLineEdit>(statements, "MaskEditForm"));
    // The date text may hold spaces, so they are removed before comparing.
    EXPECT_EQ(child<ui::DateEdit>(statements, "MaskEditEffective")->dateText().remove(' '), "3/9/2026");
    StatementOptions o = statements->options();
    EXPECT_EQ(o.Subtotals, SubtotalChoice::ByBill);
    EXPECT_EQ(o.BalanceForwardDate.remove(' '), "2/7/2026");
    EXPECT_TRUE(CheckStatementOptions(o).ok());  // the empty service dates are open
    // The estimates box exists but is hidden in this window.
    EXPECT_FALSE(child<QCheckBox>(statements, "CheckBoxPrintEstimates")->isVisibleTo(statements));
    // Every range edit has its label.
    for (QLabel* label : statements->findChildren<QLabel*>()) {
        if (!label->text().endsWith(QLatin1Char(':'))) continue;
        EXPECT_TRUE(label->buddy()) << label->text().toStdString();
    }

    auto* split = child<QCheckBox>(statements, "CheckBoxCombineSplitPatientPayments");
    auto* summarize = child<QCheckBox>(statements, "CheckBoxSummarizePatientPayments");
    // The two payment boxes are tied: checking combine also checks summarize, and clearing
    // summarize clears combine.
    split->setChecked(true);
    EXPECT_TRUE(summarize->isChecked());
    summarize->setChecked(false);
    EXPECT_FALSE(split->isChecked());

    auto* ledger = open(StatementMode::Ledger);
    EXPECT_EQ(ledger->windowTitle(), "Print Patient Ledger");
    EXPECT_EQ(child<QLineEdit>(ledger, "MaskEditLedgerForm")->text(), "LEDG");
    // The ledger window has no billing-log box at all.
    EXPECT_EQ(ledger->findChild<QCheckBox*>("CheckBoxCreateBillingLog"), nullptr);
    // Index 1 of the ledger's aging list reads back as aging from the service date.
    child<QComboBox>(ledger, "ComboBoxAging")->setCurrentIndex(1);
    o = ledger->options();
    EXPECT_EQ(o.Mode, StatementMode::Ledger);
    EXPECT_EQ(o.Ledger, LedgerShow::LedgerOnly);
    EXPECT_EQ(o.Aging, AgingFrom::ServiceDate);  // the ledger's "Service Date"
    // Sets the patient range P1 to P2 and 3 as the start of the bill range.
    ledger->SetRanges("P1", "P2", "3");
    EXPECT_EQ(ledger->options().Patients.To, "P2");
    EXPECT_EQ(ledger->options().Bills.From, "3");

    // The estimates window opens with no form code and with the billing-log box hidden.
    auto* estimates = open(StatementMode::Statement, true);
    EXPECT_TRUE(child<QLineEdit>(estimates, "MaskEditForm")->text().isEmpty());
    EXPECT_FALSE(child<QCheckBox>(estimates, "CheckBoxCreateBillingLog")->isVisibleTo(estimates));
    EXPECT_TRUE(estimates->options().Estimates);
}

TEST_F(StatementPrintFormTest, AnUnknownFormKeepsTheWindowAndAPreviewPrintsAndCloses) {
    QPointer<ui::TPrintCustomStatementForm> form = open(StatementMode::Statement);
    auto* code = child<QLineEdit>(form, "MaskEditForm");
    code->setText("NOSUCH");
    // An unknown form code shows kInvalidStatementForm and keeps the window open and visible.
    form->BitBtnPrintClick(true);
    EXPECT_EQ(messages.lastText(), kInvalidStatementForm);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());

    auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    // A minimal statement form that prints the account code at each statement total.
    ASSERT_TRUE(test::addRow(**c, {{"CODE", "STMT"}, {"TYPE", "S"}}));
    ASSERT_TRUE((*c)->edit() && (*c)->setMemoText("FORMDATA", "[STATEMENTTOTAL]\n[CLIENT:CODE,0,0,2,LEFT];\n[END]\n") &&
                (*c)->post());
    code->setText("STMT");
    CapturedStatementPreview preview;
    form->BitBtnPrintClick(true);
    // Flushes deferred deletes, so a form that closed itself after the preview is gone and the
    // QPointer reads null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    ASSERT_TRUE(preview.last);
    // The preview holds four statement totals: P1 twice, then P3 and the guarantor G1.
    EXPECT_EQ(test::CellTexts(preview.last->rows()), QStringList({"P1", "P1", "P3", "G1"}));
}

TEST_F(StatementPrintFormTest, RangeListsFillBothEndsAndMoveOn) {
    QStringList asked;
    // The patient list logs the text it starts from and answers P2 the first time and P3 after
    // that.
    ui::recordWindowLinks().choosePatient = [&asked](QWidget*, const QString& start, bool) {
        asked << "patient from " + start;
        return ui::ListChoice{ui::ResultDialog::kAccept, asked.size() == 1 ? "P2" : "P3", 0};
    };
    ui::recordWindowLinks().chooseContact = [&asked](QWidget*, ContactView view, bool, bool, bool) {
        asked << QStringLiteral("contacts %1").arg(int(view));
        return ui::ListChoice{};  // closed without a choice
    };
    auto* form = open(StatementMode::Statement);
    form->tabs()->setCurrentIndex(1);
    auto* from = child<QLineEdit>(form, "EditPatientFrom");
    auto* to = child<QLineEdit>(form, "EditPatientTo");
    from->setFocus();
    from->setText("p");
    // F5 in the From edit fills both ends of the range and moves focus to To. From To it fills
    // only To and moves on to the bill range.
    QTest::keyClick(from, Qt::Key_F5, Qt::ShiftModifier);  // any Shift state in a patient edit
    EXPECT_EQ(from->text(), "P2");
    EXPECT_EQ(to->text(), "P2");
    EXPECT_EQ(form->focusWidget(), to);
    QTest::keyClick(to, Qt::Key_F5);
    EXPECT_EQ(to->text(), "P3");
    EXPECT_EQ(form->focusWidget(), child<QLineEdit>(form, "EditBillFrom"));

    // Guarantors: the address list on guarantors, only without Shift; no choice changes nothing.
    auto* guarantor = child<QLineEdit>(form, "EditGuarantorFrom");
    guarantor->setFocus();
    // With Shift the guarantor edit asks nothing. Plain F5 opens the contacts list on guarantors,
    // and closing that list without a choice leaves the text empty.
    QTest::keyClick(guarantor, Qt::Key_F5, Qt::ShiftModifier);
    QTest::keyClick(guarantor, Qt::Key_F5);
    EXPECT_EQ(asked, QStringList({"patient from p", "patient from P2",
                                  QStringLiteral("contacts %1").arg(int(ContactView::Guarantors))}));
    EXPECT_TRUE(guarantor->text().isEmpty());
    // A list that is not installed leaves its button disabled.
    for (QPushButton* b : form->findChildren<QPushButton*>())
        if (b->toolTip() == "List all employees [F5]") {
            // No employee list is installed in this test, so that button stays disabled.
            EXPECT_FALSE(b->isEnabled());
        }
}

TEST_F(StatementPrintFormTest, TheAgingWindowShowsItsReportsChoices) {
    auto* patient = openAging(AgingReport::Patient);
    EXPECT_EQ(patient->windowTitle(), "Patient Aging Report");
    EXPECT_EQ(patient->MaskEditForm->text(), "PATAGING");
    EXPECT_EQ(patient->focusWidget(), patient->MaskEditForm);
    EXPECT_EQ(patient->ComboBoxInsurance, nullptr);
    // Patient aging offers three aging choices and has no insurance list; insurance aging below
    // offers two.
    EXPECT_EQ(patient->ComboBoxAging->count(), 3);
    EXPECT_EQ(patient->RadioGroupInclude->button(1)->text(), "Show Patient T&otals");
    EXPECT_EQ(patient->MaskEditEffectiveDate->dateText().remove(' '), "3/9/2026");
    // The balance field starts at 0.01.
    EXPECT_EQ(patient->MaskEditBalance->text(), "0.01");
    QStringList captions;
    for (QLabel* label : patient->findChildren<QLabel*>()) {
        if (!label->text().endsWith(QLatin1Char(':'))) continue;
        captions << label->text();
        EXPECT_TRUE(label->buddy()) << label->text().toStdString();
    }
    EXPECT_TRUE(captions.contains("Range of &Guarantors:"));
    // Button 2 selects report totals only, and aging index 2 ages from each item's aging date.
    patient->RadioGroupInclude->button(2)->setChecked(true);
    patient->ComboBoxAging->setCurrentIndex(2);
    child<QLineEdit>(patient, "EditPatientFrom")->setText("P1");
    AgingOptions o = patient->options();
    EXPECT_EQ(o.Include, AgingInclude::ReportTotalsOnly);
    EXPECT_EQ(o.From, AgingDateFrom::ItemAgingDate);
    EXPECT_EQ(o.Patients.From, "P1");
    EXPECT_TRUE(CheckAgingOptions(o).ok());  // the empty date ranges are open

    auto* insurance = openAging(AgingReport::Insurance);
    EXPECT_EQ(insurance->windowTitle(), "Insurance Aging Report");
    EXPECT_EQ(insurance->MaskEditForm->text(), "INSAGING");
    ASSERT_NE(insurance->ComboBoxInsurance, nullptr);
    // The insurance window puts focus on its insurance list rather than the form code.
    EXPECT_EQ(insurance->focusWidget(), insurance->ComboBoxInsurance);
    EXPECT_EQ(insurance->ComboBoxAging->count(), 2);
    EXPECT_EQ(insurance->RadioGroupInclude->button(1)->text(), "Show Insurance T&otals");
    // Index 2 of the insurance list reads back as secondary only.
    insurance->ComboBoxInsurance->setCurrentIndex(2);
    EXPECT_EQ(insurance->options().Insurance, AgingInsurance::SecondaryOnly);
    bool insurers = false;
    for (QLabel* label : insurance->findChildren<QLabel*>()) insurers |= label->text() == "Range of &Insurances:";
    EXPECT_TRUE(insurers);
}

// Whether the "Reports" progress window is up.
bool ProgressShown() {
    // Any visible top-level progress form counts.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<ui::TReportProcessForm*>(w) && w->isVisible()) return true;
    return false;
}

// Notes, for each message, whether the progress window was up beside it.
class MessagesBesideProgress : public ScriptedMessages {
public:
    MessageAnswer present(const Message& message) override {
        // Recorded before answering, so it reflects the screen while the message is up.
        besideProgress << ProgressShown();
        return ScriptedMessages::present(message);
    }
    QList<bool> besideProgress;
};

// A run whose ranges select nobody says there is nothing to print, once its progress window has
// gone, and neither a preview nor a printed page comes out.
TEST_F(StatementPrintFormTest, ARunThatSelectsNobodySaysThereIsNothingToPrint) {
    auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    ASSERT_TRUE(test::addRow(**c, {{"CODE", "STMT"}, {"TYPE", "S"}}));
    ASSERT_TRUE((*c)->edit() && (*c)->setMemoText("FORMDATA", "[STATEMENTTOTAL]\n[CLIENT:CODE,0,0,2,LEFT];\n[END]\n") &&
                (*c)->post());
    QTemporaryDir out;
    const QString pdf = out.filePath("statements.pdf");
    // The printer dialogs are given a PDF printer writing to a temporary file, so a file at that
    // path afterwards would mean a page was printed.
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    for (const bool preview : {true, false}) {
        SCOPED_TRACE(preview ? "preview" : "printer");
        QPointer<ui::TPrintCustomStatementForm> form = open(StatementMode::Statement);
        child<QLineEdit>(form, "MaskEditForm")->setText("STMT");
        // A guarantor range of a single code that no account in the practice has.
        child<QLineEdit>(form, "EditGuarantorFrom")->setText("BAKER00004");
        child<QLineEdit>(form, "EditGuarantorTo")->setText("BAKER00004");
        CapturedStatementPreview previews;
        MessagesBesideProgress said;
        form->BitBtnPrintClick(preview);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(said.lastText(), kNothingToPrintMessage);
        // Exactly one message was shown, and the progress window was not visible at that moment.
        EXPECT_EQ(said.besideProgress, QList<bool>{false}) << "said once the progress window went";
        EXPECT_FALSE(previews.last);
        EXPECT_FALSE(QFile::exists(pdf));
        // When nothing printed the form may still be open, and it is closed before the next pass.
        if (form) form->close();
    }
    ReportPrinterDialogs::install(nullptr);
}

// The run's checks and its file question come first; the progress window only once the run
// prints, so nothing the user must read or answer stands behind it.
TEST_F(StatementPrintFormTest, TheProgressWindowComesAfterTheChecksAndTheFileQuestion) {
    auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    ASSERT_TRUE(test::addRow(**c, {{"CODE", "ESTMT"}, {"TYPE", "S"}}));
    // FILE in the form options makes the run ask the "Electronic File Creation" question before
    // printing.
    ASSERT_TRUE((*c)->edit() &&
                (*c)->setMemoText("FORMDATA", "[FORMOPTIONS]\nFILE=STMT.TXT\n[END]\n[STATEMENTTOTAL]\n"
                                              "[CLIENT:CODE,0,0,2,LEFT];\n[END]\n") &&
                (*c)->post());
    MessagesBesideProgress shown;
    for (const bool answer : {false, true}) {
        QPointer<ui::TPrintCustomStatementForm> form = open(StatementMode::Statement);
        child<QLineEdit>(form, "MaskEditForm")->setText("ESTMT");
        bool asked = false, progressBeside = true;
        // Answers the next modal input dialog and notes whether the progress window was visible
        // then. Rejecting it on the false pass ends the run before anything prints.
        test::onNextModal<QInputDialog>([&](QInputDialog* dialog) {
            asked = dialog->windowTitle() == "Electronic File Creation";
            progressBeside = ProgressShown();
            if (answer) dialog->accept();
            else dialog->reject();
        });
        bool progressLater = false;
        // A zero-interval timer fires whenever the event loop runs during the click, sampling
        // whether the progress window ever appeared.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] { progressLater = progressLater || ProgressShown(); });
        watch.start(0);
        form->BitBtnPrintClick(false);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(asked) << answer;
        EXPECT_FALSE(progressBeside) << answer;
        // The progress window appears only on the pass where the question was accepted.
        EXPECT_EQ(progressLater, answer) << "the run printed, and only then";
        if (form) form->close();
    }

    // A date the run refuses is told with no progress window beside it.
    QPointer<ui::TPrintCustomStatementForm> form = open(StatementMode::Statement);
    child<QLineEdit>(form, "MaskEditForm")->setText("ESTMT");
    // Month 13 and day 45 make the run refuse the date with a message.
    child<ui::DateEdit>(form, "MaskEditEffective")->setDateText("13/45/2026");
    form->BitBtnPrintClick(false);
    ASSERT_FALSE(shown.shown().isEmpty());
    EXPECT_TRUE(shown.lastText().contains("is not a valid date")) << shown.lastText().toStdString();
    EXPECT_EQ(shown.besideProgress.last(), false);
    ASSERT_TRUE(form);
    form->close();
}

TEST_F(StatementPrintFormTest, AnAgingRunFromTheWindow) {
    QPointer<ui::TAgingForm> form = openAging(AgingReport::Patient);
    form->MaskEditForm->setText("NOSUCH");
    // An unknown aging form shows kInvalidReportForm and keeps the window, with focus back on the
    // form code.
    form->BitBtnPrintClick(true);
    EXPECT_EQ(messages.lastText(), kInvalidReportForm);
    ASSERT_TRUE(form);
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->focusWidget(), form->MaskEditForm);

    auto c = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    ASSERT_TRUE(test::addRow(**c, {{"CODE", "AGE"}, {"TYPE", "S"}}));
    ASSERT_TRUE((*c)->edit() && (*c)->setMemoText("FORMDATA", "[CLIENTHEADINGS]\n[PATIENT:CODE,0,0,2,LEFT];\n[END]\n") &&
                (*c)->post());
    // Entered in lower case. The run still uses the AGE form, and the practice record then holds
    // AGE as AGE_FORM1.
    form->MaskEditForm->setText("age");
    CapturedStatementPreview preview;
    form->BitBtnPrintClick(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(form);
    ASSERT_TRUE(preview.last);
    // One heading per patient in this order. P3 is absent, and P3's only bill is aged against an
    // insurer.
    EXPECT_EQ(test::CellTexts(preview.last->rows()), QStringList({"P4", "P1", "P2"}));
    db::Cursor& firm = practice[TableNo::Firm];
    ASSERT_TRUE(firm.first());
    EXPECT_EQ(TrimmedField(firm, "AGE_FORM1"), "AGE");
}

}  // namespace
}  // namespace tolvenix
