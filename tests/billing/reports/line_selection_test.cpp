// The selection every financial report shares: the date range, the line and patient bounds from
// typed values, and TranOK's tests.
#include "core/cdx_pages.h"
#include "core/damaged_number.h"
#include "core/shell/messages.h"
#include "financial_practice.h"

namespace tolvenix::test {
namespace {

class LineSelectionTest : public FinancialPracticeTest {
protected:
    // "invoice CODE" of each line the walk hands on, in walk order.
    QStringList Walk(const TranJournalOptions& options,
                     FinancialLines::Tests tests = FinancialLines::Tests::TranOK) {
        auto lines = FinancialLines::Open(files, options);
        EXPECT_TRUE(lines.ok()) << lines.status().message();
        QStringList seen;
        if (!lines.ok()) return seen;
        auto walked = (*lines)->ForEach(nullptr, tests, [&seen](const TranLine& line) {
            seen << QStringLiteral("%1 %2").arg(line.invoice).arg(QString::fromStdString(line.code));
        });
        EXPECT_TRUE(walked.ok() && !*walked);
        return seen;
    }
};

TEST_F(LineSelectionTest, EachRangeKeepsTheLinesItShould) {
    struct Case {
        const char* what;
        std::function<void(TranJournalOptions&)> set;
        QStringList expected;
    };
    const QStringList all = {"1004 PROPHY", "1001 EXAM",   "1001 CROWN", "1001 PAY", "1002 PROPHY",
                             "1002 BRUSH",  "1003 EXAM",   "1003 PAY",   "1003 ADJ", "9999 EXAM",
                             "1004 INSPAY", "1001 INSPAY", "1001 WO"};
    const Case cases[] = {
        {"nothing set: every line by service date", [](TranJournalOptions&) {}, all},
        {"the last day of the range is inside, whatever the responsible party",
         [](TranJournalOptions& o) { o.serviceDates = {Day(2026, 3, 5), Day(2026, 3, 9)}; },
         {"1002 PROPHY", "1002 BRUSH", "1003 EXAM", "1003 PAY", "1003 ADJ", "9999 EXAM",
          "1004 INSPAY"}},
        {"a guarantor range with only From takes every code from it on",
         [](TranJournalOptions& o) { o.guarantors.from = "JONES00001"; },
         {"1004 PROPHY", "1001 EXAM", "1001 CROWN", "1001 PAY", "1002 PROPHY", "1002 BRUSH",
          "1004 INSPAY", "1001 INSPAY", "1001 WO"}},
        {"patients From and To are inclusive",
         [](TranJournalOptions& o) { o.patients = {"BROWN00001", "JONES00001"}; },
         {"1002 PROPHY", "1002 BRUSH", "1003 EXAM", "1003 PAY", "1003 ADJ", "9999 EXAM"}},
        {"providers", [](TranJournalOptions& o) { o.providers.to = "DRADAMS"; },
         {"1001 EXAM", "1001 CROWN", "1001 PAY", "1003 EXAM", "1003 PAY", "1003 ADJ", "9999 EXAM",
          "1001 INSPAY", "1001 WO"}},
        {"bill numbers",
         [](TranJournalOptions& o) {
             o.billFrom = 1002;
             o.billTo = 1003;
         },
         {"1002 PROPHY", "1002 BRUSH", "1003 EXAM", "1003 PAY", "1003 ADJ"}},
        {"charges only", [](TranJournalOptions& o) { o.include = IncludeLines::ChargesOnly; },
         {"1004 PROPHY", "1001 EXAM", "1001 CROWN", "1002 PROPHY", "1002 BRUSH", "1003 EXAM",
          "1003 ADJ", "9999 EXAM"}},
        {"payments and credits only",
         [](TranJournalOptions& o) { o.include = IncludeLines::PaymentsAndCredits; },
         {"1001 PAY", "1003 PAY", "1004 INSPAY", "1001 INSPAY", "1001 WO"}},
        {"a patient type range drops the lines of patients outside it",
         [](TranJournalOptions& o) { o.patientType1 = {"B", "B"}; },
         {"1002 PROPHY", "1002 BRUSH"}},
        {"who entered the line, compared without regard to case",
         [](TranJournalOptions& o) { o.employees = {"HYGCOLE", "HYGCOLE"}; },
         {"1002 PROPHY"}},
        {"billing codes, compared without regard to case",
         [](TranJournalOptions& o) { o.billingCodes = {"exam", "exam"}; },
         {"1001 EXAM", "1003 EXAM", "9999 EXAM"}},
        {"notes containing, any case", [](TranJournalOptions& o) { o.notes = " front DESK "; },
         {"1001 PAY"}},
        {"notes of blanks test nothing", [](TranJournalOptions& o) { o.notes = "   "; }, all},
        {"entry dates",
         [](TranJournalOptions& o) { o.entryDates = {Day(2026, 3, 20), 0}; },
         {"1001 INSPAY", "1001 WO"}},
        {"bill dates: a line whose bill is missing fails them",
         [](TranJournalOptions& o) { o.billDates = {Day(2026, 3, 9), Day(2026, 3, 9)}; },
         {"1003 EXAM", "1003 PAY", "1003 ADJ"}},
        {"general ledger accounts", [](TranJournalOptions& o) { o.glAccounts = {"4000", "4010"}; },
         {"1004 PROPHY", "1001 EXAM", "1002 PROPHY", "1003 EXAM", "9999 EXAM"}},
    };
    for (const Case& c : cases) {
        TranJournalOptions o = Options(FinancialReport::TransactionJournal);
        c.set(o);
        EXPECT_EQ(Walk(o), c.expected) << c.what;
    }
}

TEST_F(LineSelectionTest, GraphsIgnoreTranOKsRangesButKeepTheLineAndPatientBounds) {
    TranJournalOptions o = Options(FinancialReport::GraphBillingByEmployee);
    o.employees = {"NOBODY", "NOBODY"};
    o.billingCodes = {"ZZZ", "ZZZ"};
    o.billDates = {Day(2020, 1, 1), Day(2020, 1, 1)};
    EXPECT_EQ(Walk(o, FinancialLines::Tests::SelectionOnly).size(), 13);
    o.providers = {"HYGCOLE", "HYGCOLE"};
    o.include = IncludeLines::ChargesOnly;
    EXPECT_EQ(Walk(o, FinancialLines::Tests::SelectionOnly),
              QStringList({"1004 PROPHY", "1002 PROPHY", "1002 BRUSH"}));
}

TEST_F(LineSelectionTest, TheInsuranceAnalysisTakesItsCompanyRangeFromTheBillNotTheLine) {
    TranJournalOptions o = Options(FinancialReport::InsurancePaymentAnalysis);
    o.guarantors = {"INS001", "INS001"};  // "Insurance Companies:"
    EXPECT_EQ(Walk(o).size(), 13);  // the line's CLIENT is not tested
    const QString text = RunToText(o);
    // Bill 1004 is billed to its secondary insurer only: left out once a company range is set.
    EXPECT_FALSE(text.contains("PROPHY"));
    EXPECT_TRUE(text.contains("CROWN"));
    EXPECT_NEAR(AmountAfter(text, "Totals"), 1155, 0.001);
}

TEST_F(LineSelectionTest, InsuranceAnalysisCountsOnlyInsurancePaymentsAppliedToAPaidItem) {
    // A payment dated inside the range counts although its procedure is dated outside it.
    TranJournalOptions o = Options(FinancialReport::InsurancePaymentAnalysis);
    o.serviceDates = {Day(2026, 3, 9), Day(2026, 3, 31)};
    QString text = RunToText(o);
    EXPECT_TRUE(text.contains("PROPHY"));
    EXPECT_TRUE(text.contains("CROWN"));
    EXPECT_FALSE(text.contains("EXAM"));  // bill 1003 has no insurer; 9999 has no bill
    // PROPHY: no billed charge inside the range, the insurer's 76.00 is.
    const QStringList row = WordsAfter(text, "PROPHY");
    EXPECT_EQ(row.mid(row.size() - 4),
              QStringList({"$0.00", "$0.00", "$76.00", "$76.00"}));
    // The write-off of bill 1001 counts neither as charge nor as payment.
    EXPECT_EQ(WordsAfter(text, "Totals"),
              QStringList({"Totals", "$0.00", "$0.00", "$876.00", "$438.00"}));

    // Nothing qualifying: nothing to print, said, and no file (not a page of headings alone).
    o.serviceDates = {Day(2026, 4, 1), 0};
    ScriptedMessages messages;
    const QString file = path("report.txt");
    QFile::remove(file);
    const FinancialRunResult run =
        RunFinancialReport(files, o, {ReportDestination::Kind::TextFile, file}, nullptr);
    EXPECT_TRUE(run.status.ok()) << run.status.message();
    EXPECT_EQ(messages.lastText(), kNothingToPrintMessage);
    EXPECT_FALSE(QFile::exists(file));
}

// A search of the walk over a damaged index page (a line's patient, bill or billing code) ends
// the walk with its failure: a line is never counted out, nor its code read as not on file.
TEST_F(LineSelectionTest, AFailedSearchEndsTheWalk) {
    const struct {
        int table;
        const char* tag;
        const char* key;
        std::function<void(TranJournalOptions&)> set;
    } cases[] = {
        {TableNo::Patient, "CODE", "JONES00001", [](TranJournalOptions& o) { o.patientType1 = {"B", "B"}; }},
        {TableNo::Code, "CODE", "PROPHY", [](TranJournalOptions&) {}},
        {TableNo::Invoice, "INVOICE", "1002",
         [](TranJournalOptions& o) { o.billDates = {Day(2026, 3, 1), Day(2026, 3, 31)}; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // Keys before the row's, so that the tag has leaves below its root.
        const bool numbers = c.table == TableNo::Invoice;  // numbers need more to fill a leaf
        for (int i = 1; i <= (numbers ? 400 : 150); ++i)
            add(c.table, {{c.tag, numbers ? QString::number(i * 7919 % 1000)
                                          : QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))}});
        ASSERT_TRUE(moveTo(practice[c.table], c.tag, c.key));
        const uint32_t recno = practice[c.table].recordNumber();
        files.closeAll();
        DamageLeafHolding(practice.path(c.table), c.tag, recno);
        practice.open();

        TranJournalOptions o = Options(FinancialReport::TransactionJournal);
        c.set(o);
        auto lines = FinancialLines::Open(files, o);
        ASSERT_TRUE(lines.ok()) << lines.status().message();
        FinancialLines& walk = **lines;
        auto walked = walk.ForEach(nullptr, FinancialLines::Tests::TranOK,
                                   [&walk](const TranLine& line) { walk.Codes().find(line.code); });
        EXPECT_FALSE(walked.ok());
        EXPECT_NE(walked.status().message().find("damaged"), std::string::npos) << walked.status().message();
    }
}

// A number a financial report reads (a line's bill, item or units, a code's cost, a balance in
// the receivable) whose bytes are not a number stops it with the table and field named: no
// text file of the part read before, never a 0 counted in the number's place.
TEST_F(LineSelectionTest, ANumberThatIsNoNumberStopsTheReportAndWritesNoFile) {
    const struct {
        FinancialReport report;
        int table;
        const char* key;
        const char* field;
        const char* sound;
    } cases[] = {
        {FinancialReport::TransactionJournal, TableNo::Tran, "BRUSH", "UNITS", "4"},
        {FinancialReport::TransactionJournal, TableNo::Tran, "BRUSH", "ITEM", "2"},
        {FinancialReport::CostOfGoodsSold, TableNo::Code, "CROWN", "STD_COST", "250"},
        {FinancialReport::CostOfGoodsSold, TableNo::Code, "BRUSH", "AVG_COST", "1.5"},
        {FinancialReport::TransactionJournal, TableNo::Patient, "BROWN00001", "BALANCE", "55"},
    };
    const QString file = path("report.txt");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        DamageNumber(practice.path(c.table), "CODE", c.key, c.field);
        QFile::remove(file);
        ScriptedMessages messages;
        const FinancialRunResult run = RunFinancialReport(
            files, Options(c.report), {ReportDestination::Kind::TextFile, file}, nullptr);
        EXPECT_FALSE(run.status.ok());
        EXPECT_NE(run.status.message().find("does not hold a number"), std::string::npos)
            << run.status.message();
        EXPECT_NE(run.status.message().find(c.field), std::string::npos) << run.status.message();
        EXPECT_FALSE(QFile::exists(file));
        ASSERT_TRUE(moveTo(practice[c.table], "CODE", c.key));
        ASSERT_TRUE(practice[c.table].edit().ok());
        ASSERT_TRUE(setValues(practice[c.table], {{c.field, c.sound}}).ok());
        ASSERT_TRUE(practice[c.table].post().ok());
        EXPECT_FALSE(RunToText(Options(c.report)).isEmpty());
    }
}

}  // namespace
}  // namespace tolvenix::test
