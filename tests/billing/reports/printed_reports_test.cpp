// Every printed financial report as a text file against its golden file and as a PDF read back
// by text extraction; the cancel ending.
#include "financial_practice.h"

namespace tolvenix::test {
namespace {

using Kind = FinancialReport;

// Adds nothing to FinancialPracticeTest; each test below runs reports over that fixture's practice
// through its helpers.
class PrintedReportsTest : public FinancialPracticeTest {};

TEST_F(PrintedReportsTest, EachReportAsATextFileMatchesItsGoldenFile) {
    // Pairs a report kind with the golden file that its text output must match.
    struct Case {
        Kind report;
        const char* golden;
    };
    // These four reports run with their default Options; the day sheet is run after the loop
    // because it first needs a service date range.
    for (const Case& c : {Case{Kind::TransactionJournal, "transaction_journal.txt"},
                          Case{Kind::PracticeAnalysis, "practice_analysis.txt"},
                          Case{Kind::CostOfGoodsSold, "cost_of_goods_sold.txt"},
                          Case{Kind::InsurancePaymentAnalysis, "insurance_payment_analysis.txt"}}) {
        // Puts the golden file's name on any failure, so a mismatch inside the loop shows which
        // report caused it.
        SCOPED_TRACE(c.golden);
        RunToText(Options(c.report));
        // The comparison uses the bytes left by the run just before it, not the decoded string.
        ExpectBillingGolden(c.golden, m_lastBytes);
    }
    TranJournalOptions day = Options(Kind::DaySheet);
    // Start and end are the same day, so the day sheet covers 9 March 2026 only.
    day.serviceDates = {Day(2026, 3, 9), Day(2026, 3, 9)};
    RunToText(day);
    ExpectBillingGolden("day_sheet.txt", m_lastBytes);
}

TEST_F(PrintedReportsTest, JournalPdfHasItsPagesHeadingsAndTotals) {
    const QString pdf = RunToPdf(Options(Kind::TransactionJournal), "journal.pdf");
    // pdfinfo reports the page count; the regex needs exactly 2 followed by a line end, so a count
    // such as 20 does not match.
    const QString info = QString::fromUtf8(RunTool("pdfinfo", {pdf}));
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+2\\n"))) << info.toStdString();
    // -layout keeps labels and amounts on the same line, which AmountAfter depends on; "-" sends
    // the text to standard output.
    const QString text = QString::fromUtf8(RunTool("pdftotext", {"-layout", pdf, "-"}));
    for (const char* expected :
         {"Maple Street Dental", "Page 1", "Transaction Journal", "March 9, 2026", "Bill No.",
          "Billing Code", "Extended", "SMITH00001 - Smith, John", "Paid by check 1234",
          "DRADAMS - Helen Adams", "HYGCOLE - Laura Cole", "Report Totals", "Report Balance",
          "$377.00", "Total Accounts Receivable", "$377.00", "Print Date: 03/09/26 10:30 am",
          "Springfield office"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(expected))) << expected;
    // The search starts at "Report Totals", so it reads the Procedures amount in the totals block
    // and not an earlier Procedures line.
    EXPECT_NEAR(AmountAfter(text, "Procedures", text.indexOf("Report Totals")), 1420, 0.001);
}

TEST_F(PrintedReportsTest, DaySheetPutsItsSummariesOnPagesOfTheirOwn) {
    TranJournalOptions day = Options(Kind::DaySheet);
    day.serviceDates = {Day(2026, 3, 9), Day(2026, 3, 9)};
    const QString pdf = RunToPdf(day, "day.pdf");
    // Extracts one page, because -f and -l give the same first and last page.
    auto page = [&pdf](int n) {
        return QString::fromUtf8(RunTool(
            "pdftotext", {"-f", QString::number(n), "-l", QString::number(n), "-layout", pdf, "-"}));
    };
    // Each summary must begin on a page of its own: the detail is on page 1, the charge summary on
    // page 2 and the payment summary with the accounting totals on page 3.
    EXPECT_TRUE(page(1).contains("Day Sheet - Transaction Detail"));
    EXPECT_TRUE(page(2).contains("Day Sheet - Charge Summary"));
    EXPECT_TRUE(page(2).contains("Page 2"));
    EXPECT_TRUE(page(3).contains("Day Sheet - Payment Summary"));
    EXPECT_TRUE(page(3).contains("Accounting Totals"));
}

TEST_F(PrintedReportsTest, CancelEndsWithTheCancelLineAfterTheTotalsOfWhatWasRead) {
    CancelAfter progress(3);  // two lines read
    const QString text = RunToText(Options(Kind::TransactionJournal), &progress);
    EXPECT_TRUE(text.contains(kPrintingCancelled));
    // Trimming removes trailing whitespace, so the cancel line must be the last text, after the
    // totals.
    EXPECT_TRUE(text.trimmed().endsWith(kPrintingCancelled));
    EXPECT_NEAR(AmountAfter(text, "Report Balance"), 95 + 55, 0.001);  // 2/20 and the first 3/2

    // Runs the day sheet with no date range, cancelled after the second progress step.
    CancelAfter daySheet(2);
    TranJournalOptions day = Options(Kind::DaySheet);
    const QString cancelled = RunToText(day, &daySheet);
    EXPECT_TRUE(cancelled.contains(kPrintingCancelled));
    EXPECT_FALSE(cancelled.contains("Charge Summary"));  // no summaries after a cancel

    CancelAfter analysis(1);
    // Even when cancelled at the first step, the analysis still prints its Totals row before the
    // cancel line.
    const QString empty = RunToText(Options(Kind::PracticeAnalysis), &analysis);
    EXPECT_TRUE(empty.contains("Totals"));
    EXPECT_TRUE(empty.contains(kPrintingCancelled));
}

TEST_F(PrintedReportsTest, PrinterSetUpCancelledPrintsNothing) {
    // Sends the report to a printer with an empty target and no progress object; the run must
    // report that it never began.
    FinancialRunResult run = RunFinancialReport(files, Options(Kind::PracticeAnalysis),
                                                {ReportDestination::Kind::Printer, {}}, nullptr);
    EXPECT_FALSE(run.begun);
}

TEST_F(PrintedReportsTest, PreviewKeepsTheSpooledDocument) {
    FinancialRunResult run = RunFinancialReport(files, Options(Kind::PracticeAnalysis),
                                                {ReportDestination::Kind::Preview, {}}, nullptr);
    // Fails the test here, so pageCount is never called on an empty document.
    ASSERT_TRUE(run.document);
    EXPECT_EQ(run.document->pageCount(), 2);  // charges, then payments on a page of their own
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

class ReportEdgesTest : public FinancialPracticeTest {};

TEST_F(ReportEdgesTest, EmptySelectionsPrintTotalsOnly) {
    TranJournalOptions o = Options(FinancialReport::PracticeAnalysis);
    // The range starts on 1 January 2027 and its end is 0; the test expects this to select no
    // lines at all.
    o.serviceDates = {Day(2027, 1, 1), 0};
    QString text = RunToText(o);
    // Even with nothing selected, exactly two 100.00% shares must appear.
    EXPECT_EQ(int(text.count("100.00%")), 2);
    EXPECT_NEAR(AmountAfter(text, "Report Balance"), 0, 0.001);

    // Keeps the same empty date range but switches to the journal with the receivable section
    // turned on.
    o.report = FinancialReport::TransactionJournal;
    o.accountsReceivable = true;
    text = RunToText(o);
    EXPECT_TRUE(text.contains("Report Totals"));  // reconciled with zero amounts
    // "\\." is the grey rule printed under each line block, so its absence means no line block was
    // printed.
    EXPECT_FALSE(text.contains("\\."));
    // The balance is 0, so the previous receivable equals the 377.00 total receivable shown in the
    // journal PDF.
    EXPECT_NEAR(AmountAfter(text, "Previous Accounts Receivable"), 377, 0.001);

    o.report = FinancialReport::CostOfGoodsSold;
    text = RunToText(o);
    // Expects the label, then a count of 0.00, then two dollar amounts of $0.00.
    EXPECT_EQ(WordsAfter(text, "Totals"), QStringList({"Totals", "0.00", "$0.00", "$0.00"}));
}

TEST_F(ReportEdgesTest, ASectionTotallingZeroPrintsNoShares) {
    // A 55.00 charge and a -55.00 write-off on the same bill and day make this section total
    // exactly zero.
    line("1005", "1", "4/1/2026", "GRAY000001", "DRADAMS", "EXAM", "CH", "1", "55.00");
    line("1005", "1", "4/1/2026", "GRAY000001", "DRADAMS", "WO", "WO", "1", "-55.00");
    TranJournalOptions o = Options(FinancialReport::PracticeAnalysis);
    o.serviceDates = {Day(2026, 4, 1), Day(2026, 4, 1)};
    const QString text = RunToText(o);
    // With a zero section total, the share prints as 0.00% instead of being divided by zero.
    EXPECT_EQ(WordsAfter(text, "EXAM").last(), "0.00%");
    EXPECT_EQ(WordsAfter(text, "WO ").last(), "0.00%");
}

TEST_F(ReportEdgesTest, ALineOfAnotherCodeTypeLeavesTheJournalUnreconciled) {
    // XX is not one of the six line types that the totals reconcile against.
    add(TableNo::Code, {{"CODE", "ODD"}, {"CODE_TYPE", "XX"}});
    line("1005", "1", "4/1/2026", "GRAY000001", "DRADAMS", "ODD", "XX", "1", "12.00");
    TranJournalOptions o = Options(FinancialReport::TransactionJournal);
    const QString text = RunToText(o);
    // An unreconciled journal prints neither the report totals block nor the provider balance.
    EXPECT_FALSE(text.contains("Report Totals"));
    EXPECT_FALSE(text.contains("Provider Balance"));
    // A write-off is no payment: it reduces the charges.
    EXPECT_NEAR(AmountAfter(text, "Total Charges"), 1420 + 8 + 10 - 100 + 12, 0.001);
    EXPECT_NEAR(AmountAfter(text, "Total Payments"), -961, 0.001);
    // 1350 charges - 961 payments = 389, which is the 377.00 receivable plus the 12.00 line.
    EXPECT_NEAR(AmountAfter(text, "Report Balance"), 389, 0.001);
}

}  // namespace
}  // namespace tolvenix::test
