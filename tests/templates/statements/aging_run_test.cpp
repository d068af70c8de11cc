/*
 * Tests aging runs against the statement practice, with one insurer added. A recording output
 * stands in for the printer. For each section the run prints, it stores the tag, marked with the
 * group or bill number read from the run's BILL cursor, and a snapshot of the run's totals at that
 * moment. It also counts down page space, 12 points a section. The helper run checks the options,
 * runs an AgingRun into that output and returns the tags. bills keeps only the bill numbers.
 * setBill edits a bill row between runs, so one test can show how a field changes what is chosen.
 */
#include "statement_practice.h"
#include "templates/statements/aging_run.h"

namespace tolvenix {
namespace {

using test::StatementPracticeTest;

// The sections an aging run prints: the tag with the group or bill it shows, and the totals at
// that moment. Each section takes a line of 12 points.
class RecordingAgingOutput : public StatementOutput {
public:
    // Points at the run only while run() is going; it is cleared afterwards, so the output never
    // holds a finished run.
    AgingRun* run = nullptr;
    QStringList sections;
    std::vector<StatementTotals> totals;
    // A page is 720 points. left drops by 12 for each section and returns to page on a break,
    // which the run reads through pointsLeft.
    double page = 720, left = 720;

    void PrintSection(const QString& tag) override {
        QString text = tag;
        // The group tag shows the bill row the run is on: AGING_CODE for the insurance report,
        // AGING_SUB otherwise.
        db::Cursor& bill = *run->file("BILL").cursor;
        const bool insurance = run->settings().Options.Report == AgingReport::Insurance;
        if (tag == QLatin1String("[CLIENTHEADINGS"))
            text += QLatin1Char(' ') + TrimmedField(bill, insurance ? "AGING_CODE" : "AGING_SUB");
        else if (tag == QLatin1String("[BILLTOTALS"))
            text += QStringLiteral(" #%1").arg(bill.asNumber("INVOICE"));
        sections << text;
        // totals stays parallel to sections: totals[i] is the snapshot taken when sections[i] was
        // printed.
        totals.push_back(run->totals());
        left -= 12;
    }
    bool pagePrinted() override { return true; }
    void PageBreak() override {
        sections << QStringLiteral("--page--");
        totals.push_back(run->totals());
        left = page;
    }
    void PrintHeading() override {}
    double pointsLeft() override { return left; }
    bool textFile() override { return false; }
    void printCancelled() override {
        sections << kPrintingCancelled;
        totals.push_back(run->totals());
    }
    // Gives the totals at the first section with that exact text. A missing section records a
    // failure and yields default totals.
    StatementTotals at(const QString& section) const {
        const int i = int(sections.indexOf(section));
        EXPECT_GE(i, 0) << section.toStdString() << " not in " << sections.join('|').toStdString();
        return i < 0 ? StatementTotals{} : totals[size_t(i)];
    }
};

void ExpectBuckets(const AgingBuckets& actual, const AgingBuckets& expected) {
    // Five buckets compared within 1e-9; the message numbers them from 1.
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "bucket " << i + 1;
}

class AgingRunTest : public StatementPracticeTest {
protected:
    void SetUp() override {
        StatementPracticeTest::SetUp();
        add(TableNo::Contact, {{{"CODE", "INSCO"}, {"TYPE", "I"}, {"LASTNAME", "Acme Dental Insurance"}}});
    }

    static AgingOptions Aging(AgingReport report = AgingReport::Patient) {
        AgingOptions o;
        o.Report = report;
        // A fixed effective date keeps each bill's age, and so its bucket, the same on every run.
        o.EffectiveDate = QStringLiteral("3/9/2026");
        return o;
    }

    // Invalid options record a failure and give an empty list. Without an output given, a local
    // one records the run.
    QStringList run(const AgingOptions& options, RecordingAgingOutput* out = nullptr,
                    std::function<bool()> cancelled = {}) {
        auto settings = CheckAgingOptions(options);
        EXPECT_TRUE(settings.ok()) << settings.status().message();
        if (!settings) return {};
        RecordingAgingOutput local;
        RecordingAgingOutput& o = out ? *out : local;
        AgingRun r(practice.files, *settings);
        r.Cancelled = std::move(cancelled);
        o.run = &r;
        db::Status s = r.run(o);
        EXPECT_TRUE(s.ok()) << s.message();
        // Cleared before the run goes out of scope at the end of this call.
        o.run = nullptr;
        return o.sections;
    }

    // The bills a run shows, in order.
    QStringList bills(const AgingOptions& options) {
        // Keeps the bill sections and strips their prefix, so "[BILLTOTALS #5" becomes "5".
        return run(options).filter(QStringLiteral("[BILLTOTALS")).replaceInStrings("[BILLTOTALS #", "");
    }

    void setBill(int invoice, const test::Values& values) {
        auto c = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::Shared);
        ASSERT_TRUE(c.ok());
        db::Cursor& b = **c;
        db::Status s;
        // A linear scan by INVOICE number with an empty body. A read failure or reaching the end
        // without a match fails the helper.
        for (s = b.first(); s && !b.eof() && b.asNumber("INVOICE") != invoice; s = b.next()) {
        }
        ASSERT_TRUE(s) << s.message();
        ASSERT_FALSE(b.eof());
        ASSERT_TRUE(b.edit() && test::setValues(b, values) && b.post());
    }
};

TEST_F(AgingRunTest, PatientAgingGroupsBillsByPatientInAgingKeyOrder) {
    RecordingAgingOutput out;
    // Dan's bill is aged against his guarantor G1, which sorts before Anna's P1.
    EXPECT_EQ(run(Aging(), &out),
              QStringList({"[CLIENTHEADINGS P4", "[BILLTOTALS #5", "[CLIENTTOTALS", "[CLIENTHEADINGS P1",
                           "[BILLTOTALS #1", "[BILLTOTALS #2", "[CLIENTTOTALS", "[CLIENTHEADINGS P2",
                           "[BILLTOTALS #3", "[CLIENTTOTALS", "[REPORTTOTALS"}));
    // Bill 1 is 120 days old with 30.00 paid, bill 2 29 days old, Ben's bill 60 days old.
    ExpectBuckets(out.totals[4].Aging, {0, 0, 0, 0, 70});
    // totals[4] was taken at bill 1 and totals[5] at bill 2, with sections numbered from 0 as
    // listed above.
    ExpectBuckets(out.totals[5].Aging, {110, 0, 0, 0, 0});
    const StatementTotals anna = out.totals[6];
    // Anna's group: 110 + 70 = 180, which equals charges 210 less the 30 paid.
    ExpectBuckets(anna.ClientAging, {110, 0, 0, 0, 70});
    EXPECT_DOUBLE_EQ(anna.Charges, 210);
    EXPECT_DOUBLE_EQ(anna.Payments, -30);
    // totals[9] is the snapshot at the third group's CLIENTTOTALS.
    const StatementTotals ben = out.totals[9];
    ExpectBuckets(ben.ClientAging, {0, 0, 50, 0, 0});
    EXPECT_DOUBLE_EQ(ben.Charges, 50);
    EXPECT_DOUBLE_EQ(ben.Payments, 0);
    const StatementTotals report = out.totals.back();
    // The report adds bill 5's 40 to the first bucket (110 + 40 = 150): charges are 210 + 50 + 40
    // = 300.
    ExpectBuckets(report.ReportAging, {150, 0, 50, 0, 70});
    EXPECT_DOUBLE_EQ(report.ReportCharges, 300);
    EXPECT_DOUBLE_EQ(report.ReportPayments, -30);
}

TEST_F(AgingRunTest, TheIncludeChoiceDecidesTheSections) {
    AgingOptions o = Aging();
    // Group totals print a heading and a summary per group and no bill sections.
    o.Include = AgingInclude::GroupTotals;
    EXPECT_EQ(run(o), QStringList({"[CLIENTHEADINGS P4", "[CLIENTSUMMARY", "[CLIENTHEADINGS P1",
                                   "[CLIENTSUMMARY", "[CLIENTHEADINGS P2", "[CLIENTSUMMARY", "[REPORTTOTALS"}));
    o.Include = AgingInclude::ReportTotalsOnly;
    RecordingAgingOutput out;
    EXPECT_EQ(run(o, &out), QStringList({"[REPORTTOTALS"}));
    ExpectBuckets(out.totals.back().ReportAging, {150, 0, 50, 0, 70});
    // Nothing to age still prints the report's totals.
    o.Patients = {"P9", "P9"};
    // A patient range of P9 to P9 matches no bill, yet the report totals still print.
    EXPECT_EQ(run(o), QStringList({"[REPORTTOTALS"}));
}

TEST_F(AgingRunTest, AssignmentDecidesWhoseReportAnInsuranceBillIsOn) {
    // Cara's bill waits on an insurer that has not accepted assignment.
    AgingOptions patient = Aging();
    // By default Cara's bill 4, waiting on the insurer, is left off the patient report.
    EXPECT_EQ(bills(patient), QStringList({"5", "1", "2", "3"}));
    patient.TiedToAssignment = true;
    EXPECT_EQ(bills(patient), QStringList({"4", "5", "1", "2", "3"}));  // "I" sorts before "P"

    AgingOptions insurance = Aging(AgingReport::Insurance);
    RecordingAgingOutput out;
    EXPECT_EQ(run(insurance, &out), QStringList({"[CLIENTHEADINGS INSCO", "[BILLTOTALS #4", "[CLIENTTOTALS",
                                                 "[REPORTTOTALS"}));
    // The insurance report puts bill 4 under INSCO, with its 400 in the second bucket.
    ExpectBuckets(out.totals[1].Aging, {0, 400, 0, 0, 0});
    insurance.TiedToAssignment = true;
    EXPECT_EQ(bills(insurance), QStringList());

    // Once assignment is set on the bill's first insurance, it moves from the patient report to
    // the insurance report.
    setBill(4, {{"INS1_ASSGN", "T"}});
    EXPECT_EQ(bills(insurance), QStringList({"4"}));
    patient.TiedToAssignment = true;
    EXPECT_EQ(bills(patient), QStringList({"5", "1", "2", "3"}));

    const struct {
        AgingInsurance choice;
        bool shown;
    } choices[] = {{AgingInsurance::CurrentPending, true}, {AgingInsurance::PrimaryOnly, true},
                   {AgingInsurance::SecondaryOnly, false}, {AgingInsurance::TertiaryOnly, false}};
    for (const auto& c : choices) {
        insurance.Insurance = c.choice;
        // Only the current-pending and primary choices show bill 4; the secondary and tertiary
        // choices show nothing.
        EXPECT_EQ(bills(insurance).size(), c.shown ? 1 : 0) << int(c.choice);
    }
}

TEST_F(AgingRunTest, BillsAreChosenByValueTestedRanges) {
    const struct {
        const char* what;
        std::function<void(AgingOptions&)> set;
        QStringList bills;
    } cases[] = {
        {"guarantors", [](AgingOptions& o) { o.Clients = {"p1", ""}; }, {"1", "2", "3"}},
        {"patients", [](AgingOptions& o) { o.Patients = {"P2", "P2"}; }, {"3"}},
        {"bill numbers", [](AgingOptions& o) { o.Bills = {"2", "3"}; }, {"2", "3"}},
        {"no bill bound", [](AgingOptions& o) { o.Bills = {"", "0"}; }, {"5", "1", "2", "3"}},
        {"bill dates", [](AgingOptions& o) { o.BillDates = {"1/1/2026", "2/28/2026"}; }, {"2", "3"}},
        {"service dates", [](AgingOptions& o) { o.ServiceDates = {"", "12/31/2025"}; }, {"1"}},
        {"providers", [](AgingOptions& o) { o.Providers = {"DR2", ""}; }, {}},
        {"patient type", [](AgingOptions& o) { o.Type1 = {"reg", "REG"}; }, {"5", "1", "2", "3"}},
        {"patient type 2", [](AgingOptions& o) { o.Type2 = {"A", ""}; }, {}},
        {"minimum balance", [](AgingOptions& o) { o.MinBalance = "60"; }, {"1", "2"}},
    };
    for (const auto& c : cases) {
        AgingOptions o = Aging();
        c.set(o);
        EXPECT_EQ(bills(o), c.bills) << c.what;
    }
    // A service date range leaves out the lines outside it from the bill's aging.
    AgingOptions o = Aging();
    o.ServiceDates = {"", "11/30/2025"};
    RecordingAgingOutput out;
    run(o, &out);
    // Ending the service range at 11/30/2025 leaves 100 of bill 1 in the fifth bucket.
    ExpectBuckets(out.at("[BILLTOTALS #1").Aging, {0, 0, 0, 0, 100});
}

TEST_F(AgingRunTest, AQuotedNameAndAMissingPatientAreReadAsValues) {
    // Cara's bill aged against a guarantor code with a quote; her patient row goes missing.
    setBill(4, {{"AGING_TYPE", "P"}, {"AGING_CODE", "O'BRIEN"}});
    AgingOptions o = Aging();
    // The quote in O'BRIEN is matched as part of the value.
    o.Clients = {"O'BRIEN", "O'BRIEN"};
    EXPECT_EQ(bills(o), QStringList({"4"}));
    setBill(4, {{"AGING_SUB", "GONE"}});
    EXPECT_EQ(bills(o), QStringList());  // a missing patient's balance reads as 0
    o.MinBalance = "0";
    EXPECT_EQ(bills(o), QStringList({"4"}));
    o.Type1 = {"REG", "REG"};
    EXPECT_EQ(bills(o), QStringList());  // not the type of the patient read before
}

// Starting with 72 points: P4's three sections leave 36 before P1's heading, more than the 24 that
// two sections need, so no break. P1's four sections then leave -12 before P2's heading, so
// exactly one break falls right before it.
TEST_F(AgingRunTest, AGroupHeadingIsNotLeftAtTheFootOfAPage) {
    RecordingAgingOutput out;
    out.left = 12 * 6;  // room for the first group and a little more
    const QStringList sections = run(Aging(), &out);
    // Before P1's heading 36 points are left, more than twice a heading: no break. Before P2's,
    // fewer.
    EXPECT_EQ(sections.indexOf("--page--"), sections.indexOf("[CLIENTHEADINGS P2") - 1);
    EXPECT_EQ(sections.count("--page--"), 1);
}

TEST_F(AgingRunTest, CancelClosesTheGroupAndPrintsTheTotals) {
    int asked = 0;
    // Cancelled answers true from its third call on. The test expects P1's group to close after
    // bill 1, then the report totals, then the cancelled line.
    const QStringList sections = run(Aging(), nullptr, [&asked] { return ++asked > 2; });
    EXPECT_EQ(sections, QStringList({"[CLIENTHEADINGS P4", "[BILLTOTALS #5", "[CLIENTTOTALS",
                                     "[CLIENTHEADINGS P1", "[BILLTOTALS #1", "[CLIENTTOTALS", "[REPORTTOTALS",
                                     kPrintingCancelled}));
}

TEST_F(AgingRunTest, BadDatesAreRefusedBeforeTheRun) {
    const struct {
        const char* effective;
        const char* billFrom;
        const char* message;
    } cases[] = {{"", "", "'' is not a valid date"},
                 {"2/30/2026", "", "'2/30/2026' is not a valid date"},
                 {"3/9/2026", "13/1/2026", "'13/1/2026' is not a valid date"}};
    for (const auto& c : cases) {
        AgingOptions o = Aging();
        o.EffectiveDate = c.effective;
        o.BillDates.From = c.billFrom;
        auto checked = CheckAgingOptions(o);
        ASSERT_FALSE(checked.ok()) << c.message;
        EXPECT_EQ(checked.status().message(), c.message);
    }
}

// A bill bound or a minimum balance typed as no number is refused before the run, naming the
// text: never read as no bound or as the number of its beginning.
TEST_F(AgingRunTest, BillBoundsAndMinimumsThatAreNoNumbersAreRefusedBeforeTheRun) {
    // Letters, a letter O in place of a zero, a fraction, an exponent and two points are each
    // refused, with the text in the message.
    const struct {
        std::function<void(AgingOptions&)> set;
        const char* typed;
    } cases[] = {
        {[](AgingOptions& o) { o.Bills = {"abc", ""}; }, "abc"},
        {[](AgingOptions& o) { o.Bills = {"", "4O"}; }, "4O"},
        {[](AgingOptions& o) { o.Bills = {"2.5", ""}; }, "2.5"},
        {[](AgingOptions& o) { o.MinBalance = "1e3"; }, "1e3"},
        {[](AgingOptions& o) { o.MinBalance = "12.3.4"; }, "12.3.4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        AgingOptions o = Aging();
        c.set(o);
        auto checked = CheckAgingOptions(o);
        ASSERT_FALSE(checked.ok());
        EXPECT_NE(checked.status().message().find(c.typed), std::string::npos)
            << checked.status().message();
    }
    AgingOptions o = Aging();
    // A thousands comma is accepted as 1250.00, and spaces round a bill bound are trimmed.
    o.MinBalance = "1,250.00";
    o.Bills = {" 2 ", "3"};
    auto checked = CheckAgingOptions(o);
    ASSERT_TRUE(checked.ok()) << checked.status().message();
    EXPECT_DOUBLE_EQ(checked->MinBalance, 1250.00);
    EXPECT_EQ(checked->BillFrom, 2);
    EXPECT_EQ(checked->BillTo, 3);
}

}  // namespace
}  // namespace tolvenix
