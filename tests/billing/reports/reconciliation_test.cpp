// The reports reconcile over a practice written by the sample-practice tool through the data
// module's rules: journal, practice analysis and receivable agree with the lines and balances.
#include <QProcess>
#include <QTemporaryDir>
#include <map>


#include "billing/ui/reports/tran_journal_form.h"
#include "core/data/data_dictionary.h"
#include "core/progress_cancel.h"
#include "financial_practice.h"

namespace tolvenix::test {
namespace {

// Builds one sample practice per suite in a temporary directory; every test reads the same files.
class ReconciliationTest : public ReportTest {
protected:
    // Runs the sample-practice tool once for the whole suite, with fixed arguments; the tests only
    // read what it writes.
    static void SetUpTestSuite() {
        s_dir = new QTemporaryDir;
        QProcess tool;
        tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"),
                   {s_dir->path(), "DEMO", "150", "11"});
        // s_made is false if the tool fails to finish within two minutes or exits with a non-zero
        // status; each test then stops in SetUp.
        s_made = tool.waitForFinished(120000) && tool.exitCode() == 0;
    }
    static void TearDownTestSuite() {
        // Deleting the QTemporaryDir removes the directory and the practice files in it.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override {
        ReportTest::SetUp();
        ASSERT_TRUE(s_made);
        // Points the six tables at the generated files; the "DEMO" prefix matches the one passed
        // to the tool.
        for (int table : {TableNo::Firm, TableNo::Employee, TableNo::Patient, TableNo::Code,
                          TableNo::Invoice, TableNo::Tran})
            m_files.setTableFile(table, s_dir->filePath(TableFileName("DEMO", table)));
        // Fails early if the Firm table cannot be opened, before any report runs.
        ASSERT_TRUE(m_files.openTable(TableNo::Firm).ok());
    }

    QString Run(const TranJournalOptions& options) {
        // Every Run writes to the same out.txt, so each run overwrites the one before it.
        const QString file = path("out.txt");
        FinancialRunResult run =
            RunFinancialReport(m_files, options, {ReportDestination::Kind::TextFile, file}, nullptr);
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value; on failure the file is still read.
        EXPECT_TRUE(run.begun && run.status.ok());
        QFile in(file);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return QString::fromLatin1(in.readAll());
    }

    std::unique_ptr<db::Cursor> Open(int table) {
        // Opens a separate read-only cursor, so the sums read the stored rows directly rather than
        // the report's output.
        auto c = db::Cursor::open(m_files.tableFile(table).toStdString(), db::AccessMode::ReadOnly);
        EXPECT_TRUE(c.ok());
        return std::move(*c);
    }

    // EXTENDED summed over the lines (of one service date when given), with their count.
    std::pair<double, int> LineSum(int32_t date = 0) {
        double sum = 0;
        int count = 0;
        for (auto c = Open(TableNo::Tran); !c->eof(); (void)c->next()) {
            // A date of 0 means every line is counted.
            if (date && c->asDate("DATE") != date) continue;
            sum += c->asNumber("EXTENDED");
            ++count;
        }
        return {sum, count};
    }

    // Adds the six type amounts found after `from`, so only the totals block is read and not the
    // same labels earlier in the report.
    static double TypeSum(const QString& text, int from) {
        double sum = 0;
        for (const char* label : {"Procedures", "Patient Charges", "Adjustment Charges",
                                  "Insurance Payments", "Patient Payments", "Credits and Write-Off's"})
            sum += AmountAfter(text, label, from);
        return sum;
    }

    static QTemporaryDir* s_dir;
    static bool s_made;
    TFileForm m_files;
};

QTemporaryDir* ReconciliationTest::s_dir = nullptr;
bool ReconciliationTest::s_made = false;

TEST_F(ReconciliationTest, JournalBalanceIsTheSumOfTheSixTypesAndOfTheLines) {
    TranJournalOptions o;
    o.report = FinancialReport::TransactionJournal;
    o.totalsOnly = true;
    o.accountsReceivable = true;
    const QString text = Run(o);
    // indexOf returns -1 when the totals block is missing, which happens when a line falls outside
    // the six types.
    const int totals = int(text.indexOf("Report Totals"));
    ASSERT_GE(totals, 0) << "the sample practice's lines are all of the six types";
    const double balance = AmountAfter(text, "Report Balance", totals);
    // A tolerance of 0.005 allows half a cent of rounding in the printed amounts.
    EXPECT_NEAR(balance, TypeSum(text, totals), 0.005);
    EXPECT_NEAR(balance, LineSum().first, 0.005);

    // The receivable is the sum of the patients' balances; before these lines it was nil.
    double balances = 0;
    for (auto p = Open(TableNo::Patient); !p->eof(); (void)p->next())
        balances += p->asNumber("BALANCE");
    EXPECT_NEAR(AmountAfter(text, "Total Accounts Receivable"), balances, 0.005);
    // Previous receivable = total receivable - this report's balance.
    EXPECT_NEAR(AmountAfter(text, "Previous Accounts Receivable"), balances - balance, 0.005);
}

TEST_F(ReconciliationTest, PracticeAnalysisChargesLessPaymentsAreTheTypeTotals) {
    TranJournalOptions o;
    o.report = FinancialReport::PracticeAnalysis;
    const QString text = Run(o);
    const int payments = int(text.indexOf("Payments Summary"));
    // The first "Totals" is the charges section's total; the second search starts at the payments
    // summary, so it reads the payments total.
    const double charges = AmountAfter(text, "Totals");
    const double paid = AmountAfter(text, "Totals", payments);
    const int accounting = int(text.indexOf("Accounting Totals"));
    ASSERT_GE(accounting, 0);
    EXPECT_NEAR(charges - paid, TypeSum(text, accounting), 0.005);
    EXPECT_NEAR(charges - paid, AmountAfter(text, "Report Balance", accounting), 0.005);
    EXPECT_NEAR(charges - paid, LineSum().first, 0.005);
}

TEST_F(ReconciliationTest, DaySheetOfADayHoldsExactlyThatDaysLines) {
    // The day with the most lines.
    std::map<int32_t, int> perDay;
    for (auto c = Open(TableNo::Tran); !c->eof(); (void)c->next()) ++perDay[c->asDate("DATE")];
    int32_t day = 0;
    // std::map iterates dates in ascending order and the comparison is strict, so a tie keeps the
    // earliest date.
    for (const auto& [date, count] : perDay)
        if (!day || count > perDay[day]) day = date;
    TranJournalOptions o;
    o.report = FinancialReport::DaySheet;
    o.serviceDates = {day, day};
    const QString text = Run(o);
    const auto [sum, count] = LineSum(day);
    // Needs more than one line, so the per-line counts below show more than a single match.
    ASSERT_GT(count, 1);
    EXPECT_EQ(int(text.count("\\.")), count);  // one grey rule under each line's block
    const QString date = dateText(day);
    // Each line block starts at the beginning of a line with the date followed by a space.
    EXPECT_EQ(int(text.count(QRegularExpression("\\n" + QRegularExpression::escape(date) + " "))),
              count);
    EXPECT_NEAR(AmountAfter(text, "Report Balance"), sum, 0.005);
    const int summary = int(text.indexOf("Day Sheet - Payment Summary"));
    ASSERT_GE(summary, 0);
    // The payment summary repeats the same balance as the detail.
    EXPECT_NEAR(AmountAfter(text, "Report Balance", summary), sum, 0.005);
}

TEST_F(ReconciliationTest, CancelInTheProgressWindowStopsThePrintedJournal) {
    const QString pdf = path("cancelled.pdf");
    // The form prints into this PDF through the installed printer until install(nullptr) removes
    // it.
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    auto* form = new ui::TTranJournalForm(m_files, {}, {});
    // Tag chooses which financial report the form prints.
    form->Tag = int(FinancialReport::TransactionJournal);
    form->FormSetup();
    QString caption;
    // Cancels the progress window as soon as it appears and records its caption for the check
    // below.
    CancelProgressWhenShown(&caption);
    form->BitBtnPrintClick(false);
    ReportPrinterDialogs::install(nullptr);
    // Destroys objects that were queued with deleteLater before the PDF is examined.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(caption, "Transaction Journal");
    const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
    EXPECT_TRUE(text.contains(kPrintingCancelled));
    EXPECT_TRUE(text.contains("Report Balance"));  // the totals of what was read
    // Stopped early: fewer line blocks than the practice has lines.
    EXPECT_LT(int(text.count(QRegularExpression("\\n\\s*\\d+/\\d+/20\\d\\d "))), LineSum().second);
}

}  // namespace
}  // namespace tolvenix::test
