/*
 * Tests the patient statement run against a small test practice. Each test adjusts the options
 * returned by Options(), runs statements through run() or accounts(), and checks three things: the
 * ordered list of section names, the totals kept by RecordingStatementOutput for a section, or
 * rows written to practice tables. Some tests first add rows with add() or edit a transaction
 * through a db::Cursor, so the run reads the changed data. Accounts are identified by their CLIENT
 * code, such as P1, P3 or G1.
 */
#include "statement_practice.h"

namespace tolvenix {
namespace {

using test::RecordingStatementOutput;
using test::StatementPracticeTest;

// Compares the five aging buckets within 1e-9 so sums of doubles compare reliably, and reports a
// failing bucket numbered from 1.
void ExpectBuckets(const AgingBuckets& actual, const AgingBuckets& expected) {
    for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-9) << "bucket " << i + 1;
}

TEST_F(StatementPracticeTest, AStatementAgesChargesAndTakesPaymentsFromTheOldest) {
    StatementOptions o = Options();
    o.Patients = {"P1", "P1"};
    o.DunningMessages = true;
    RecordingStatementOutput out;
    // Bill 1 lists its 100.00 charge and its -30.00 payment before bill 2's 110.00 charge. Dunning
    // is on, so a messages section follows the statement total.
    EXPECT_EQ(run(o, &out), QStringList({"[BILLDETAIL P1 #1 100.00", "[BILLDETAIL P1 #1 -30.00",
                                         "[BILLDETAIL P1 #2 110.00", "[STATEMENTTOTAL P1", "[MESSAGES",
                                         "[REPORTTOTALS"}));
    const StatementTotals t = out.at("[STATEMENTTOTAL P1");
    // Charges add the two bills, 100 + 110 = 210, and the payment is kept apart as -30.
    EXPECT_DOUBLE_EQ(t.Charges, 210);
    EXPECT_DOUBLE_EQ(t.Payments, -30);
    EXPECT_DOUBLE_EQ(t.TotalPatientPayments, -30);
    // Bill 1 is 120 days old, bill 2 29 days; the payment comes off the oldest.
    ExpectBuckets(t.Aging, {110, 0, 0, 0, 70});
    EXPECT_EQ(t.Dunning, "Over 120 days");
    // The report totals repeat this single statement's charges and aging, because only P1 is in
    // the range.
    EXPECT_DOUBLE_EQ(out.totals.back().ReportCharges, 210);
    ExpectBuckets(out.totals.back().ReportAging, {110, 0, 0, 0, 70});
}

TEST_F(StatementPracticeTest, AgingFollowsTheChosenDate) {
    const struct {
        AgingFrom from;
        AgingBuckets buckets;
        double charges, payments;
    } cases[] = {
        // The payment of 12/1 is not aged by service date; with open items it ages with its bill.
        {AgingFrom::BillDateBalanceForward, {110, 0, 0, 0, 70}, 210, -30},
        {AgingFrom::ServiceDate, {110, 0, 0, 0, 70}, 210, -30},
        {AgingFrom::BillDateOpenItem, {110, 0, 0, 0, 70}, 180, 0},
    };
    // The same data and patient range are run once for each aging choice, and SCOPED_TRACE names
    // the choice in any failure.
    for (const auto& c : cases) {
        StatementOptions o = Options();
        o.Patients = {"P1", "P1"};
        o.Aging = c.from;
        RecordingStatementOutput out;
        run(o, &out);
        const StatementTotals t = out.at("[STATEMENTTOTAL P1");
        SCOPED_TRACE(int(c.from));
        ExpectBuckets(t.Aging, c.buckets);
        // Under open-item aging the charges read 180 and the payments 0: the -30 payment is netted
        // against bill 1, 210 - 30 = 180, and is not listed as a payment.
        EXPECT_DOUBLE_EQ(t.Charges, c.charges);
        EXPECT_DOUBLE_EQ(t.Payments, c.payments);
    }
    // By item aging date, a line whose aging date is moved ages from it.
    auto lines = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
    ASSERT_TRUE(lines.ok());
    db::Cursor& l = **lines;
    db::Status walked;
    // Walks the transaction table to the first line of invoice 2. The loop stops early if a cursor
    // step fails, which the following assertion reports.
    for (walked = l.first(); walked && !l.eof() && l.asNumber("INVOICE") != 2; walked = l.next()) {
    }
    ASSERT_TRUE(walked) << walked.message();
    ASSERT_FALSE(l.eof());
    // Moves the aging date of that line to 1/8/2026, so aging by item date counts from this date
    // instead of the bill's date.
    ASSERT_TRUE((*lines)->edit() && (*lines)->setDate("AGE_DATE", int32_t(QDate(2026, 1, 8).toJulianDay())) &&
                (*lines)->post());
    StatementOptions o = Options();
    o.Patients = {"P1", "P1"};
    o.Aging = AgingFrom::ItemAgingDate;
    RecordingStatementOutput out;
    run(o, &out);
    // Only bill 2's 110 moves, from bucket 1 to bucket 3. Bill 1's remaining 70 stays in bucket 5.
    ExpectBuckets(out.at("[STATEMENTTOTAL P1").Aging, {0, 0, 110, 0, 70});
}

TEST_F(StatementPracticeTest, BalanceForwardGathersOlderLinesIntoOneLine) {
    StatementOptions o = Options();
    o.Patients = {"P1", "P1"};
    o.BalanceForward = true;
    o.BalanceForwardDate = "1/1/2026";
    RecordingStatementOutput out;
    // Lines dated before 1/1/2026 collapse into one balance section, which comes first, ahead of
    // bill 2's detail line.
    EXPECT_EQ(run(o, &out).mid(0, 3),
              QStringList({"[BALANCE", "[BILLDETAIL P1 #2 110.00", "[STATEMENTTOTAL P1"}));
    const StatementTotals t = out.at("[STATEMENTTOTAL P1");
    // The forwarded balance is bill 1's 100 charge less its 30 payment, leaving 70. Only bill 2's
    // 110 still counts as a charge.
    EXPECT_DOUBLE_EQ(t.BalanceForward, 70);
    EXPECT_DOUBLE_EQ(t.Charges, 110);
    EXPECT_DOUBLE_EQ(t.Payments, 0);
    // The balance-forward payment still comes off the oldest charges.
    ExpectBuckets(t.Aging, {110, 0, 0, 0, 70});
}

TEST_F(StatementPracticeTest, AccountsMergeGuarantorsAndSelfResponsiblePatientsBySort) {
    const struct {
        StatementSort sort;
        bool family;
        QStringList accounts;  // the CLIENT record of each statement
    } cases[] = {
        {StatementSort::Code, false, {"P1", "P1", "P3", "G1"}},  // Ben's statement is Anna's
        {StatementSort::Code, true, {"G1", "P1", "P3"}},
        {StatementSort::Name, true, {"G1", "P3", "P1"}},           // Green, O'Brien, Smith
        {StatementSort::Zip, true, {"P1", "P3", "G1"}},
    };
    // accounts() returns the CLIENT code of each statement in print order. Without family
    // combining, P2's statement is filed under P1, so P1 appears twice.
    for (const auto& c : cases) {
        StatementOptions o = Options();
        o.Sort = c.sort;
        o.CombineFamily = c.family;
        EXPECT_EQ(accounts(o), c.accounts) << int(c.sort) << " family " << c.family;
    }
}

// Each case sets one range through a pointer to a StatementOptions member. An empty upper bound
// leaves that end open, and the lower-case bounds "o" and "h" still select upper-case last names.
TEST_F(StatementPracticeTest, TypedRangesAreValuesWithOpenUpperEnds) {
    const struct {
        const char* name;
        TextRange StatementOptions::*range;
        TextRange value;
        QStringList accounts;
    } cases[] = {
        {"a quote in a last name", &StatementOptions::LastNames, {"O'BRIEN", "O'BRIEN"}, {"P3"}},
        {"last names from O on", &StatementOptions::LastNames, {"o", ""}, {"P1", "P1", "P3"}},
        {"last names up to H", &StatementOptions::LastNames, {"", "h"}, {"G1"}},
        {"patients from P3 on", &StatementOptions::Patients, {"P3", ""}, {"P3", "G1"}},
        {"zip codes", &StatementOptions::Zips, {"30000", "70000"}, {"P3", "G1"}},
        {"guarantors from G1 on", &StatementOptions::Guarantors, {"G1", ""}, {"G1", "P1", "P1", "P3"}},
    };
    for (const auto& c : cases) {
        StatementOptions o = Options();
        // Assigns the case's range through the member pointer, leaving every other option at its
        // default.
        o.*c.range = c.value;
        EXPECT_EQ(accounts(o), c.accounts) << c.name;
    }
}

TEST_F(StatementPracticeTest, OnePatientWithCombinedFamilyPrintsTheWholeFamily) {
    StatementOptions o = Options();
    o.CombineFamily = true;
    // Both bounds of the range name P2, in different case. WidenToFamily must find P2's family
    // account either way.
    o.Patients = {"p2", "P2"};  // Ben: his family account is Anna's
    // Widening swaps the one-patient range for a guarantor range starting at the family account P1
    // and clears the patient range, so every family member's lines print.
    ASSERT_TRUE(WidenToFamily(practice.files, o).ok());
    EXPECT_EQ(o.Guarantors.From, "P1");
    EXPECT_TRUE(o.Patients.empty());
    o.Subtotals = SubtotalChoice::ByBill;
    // With only insurance payments shown, bill 1's patient payment line is left out, so each bill
    // subtotal equals its charge.
    o.Payments = PaymentChoice::InsuranceOnly;  // the payment line is passed over
    EXPECT_EQ(run(o), QStringList({"[BILLDETAIL P1 #1 100.00", "[SUBTOTALHEADING", "[BILLSUBTOTAL 100.00",
                                   "[BILLDETAIL P1 #2 110.00", "[SUBTOTALHEADING", "[BILLSUBTOTAL 110.00",
                                   "[BILLDETAIL P2 #3 50.00", "[SUBTOTALHEADING", "[BILLSUBTOTAL 50.00",
                                   "[STATEMENTTOTAL P1", "[MESSAGES", "[REPORTTOTALS"}));
}

TEST_F(StatementPracticeTest, AMissingPatientReadsAsBlankForTheLineTests) {
    // Adds a transaction whose patient code PX has no patient record, billed on P3's account.
    add(TableNo::Tran, {line("P3", "PX", 4, "2/7/2026", "CLEAN", 25)});
    StatementOptions o = Options();
    o.CombineFamily = true;
    // With a type filter of REG, the missing patient's fields read as blank. The PX line then
    // fails the filter and is dropped, while P3's own 400.00 line passes.
    o.Type1 = {"REG", "REG"};
    const QStringList sections = run(o);
    EXPECT_TRUE(sections.contains("[BILLDETAIL P3 #4 400.00"));
    EXPECT_FALSE(sections.contains("[BILLDETAIL PX #4 25.00")) << sections.join('|').toStdString();
}

TEST_F(StatementPracticeTest, MinimumsSkipSmallAccountsAndCountPendingInsurance) {
    const struct {
        const char* minAccount;
        const char* minPatient;
        QStringList accounts;
    } cases[] = {
        {"", "", {"P1", "P1", "P3", "G1"}},
        {"60", "", {"P1", "P3"}},
        {"50", "", {"P1", "P1", "P3"}},
        // Cara's bill is billed to insurance and not paid: she owes 400 less its 320.
        {"", "80", {"P1", "P3"}},
        {"", "81", {"P1"}},
    };
    // Each case sets an account minimum, a patient minimum, or neither; an empty string leaves
    // that minimum unset.
    for (const auto& c : cases) {
        StatementOptions o = Options();
        o.MinAccount = c.minAccount;
        o.MinPatient = c.minPatient;
        // A patient minimum of 80 keeps P3, who owes 400 less the 320 pending from insurance. A
        // minimum of 81 drops P3.
        EXPECT_EQ(accounts(o), c.accounts) << c.minAccount << "/" << c.minPatient;
    }
    StatementOptions o = Options();
    o.Patients = {"P3", "P3"};
    // Turns on the responsibility section so the insurance and patient shares of P3's balance can
    // be read back.
    o.Responsibility = true;
    RecordingStatementOutput out;
    run(o, &out);
    EXPECT_DOUBLE_EQ(out.at("[INSURANCERESPONSIBILITY").InsuranceResponsibility, 320);
    EXPECT_DOUBLE_EQ(out.at("[INSURANCERESPONSIBILITY").PatientResponsibility, 80);
    // The bill has not been paid by insurance, so no insurance-paid section is written.
    EXPECT_FALSE(out.sections.contains("[INSURANCEPAID"));
}

TEST_F(StatementPracticeTest, SummarizedPaymentsPrintOnceAfterTheLines) {
    // Adds two patient payments, -10 and -5, to bill 2 on the same date.
    add(TableNo::Tran, {line("P1", "P1", 2, "2/8/2026", "PAY", -10), line("P1", "P1", 2, "2/8/2026", "PAY", -5)});
    StatementOptions o = Options();
    o.Patients = {"P1", "P1"};
    o.SummarizePatientPayments = true;
    RecordingStatementOutput out;
    const QStringList sections = run(o, &out);
    // Summarizing prints one payment line per bill: bill 1's -30.00, and -15.00 for bill 2's two
    // payments combined.
    EXPECT_EQ(sections.filter("[PAYMENTDETAIL"), QStringList({"[PAYMENTDETAIL PAY -30.00", "[PAYMENTDETAIL PAY -15.00"}));
    // The patient payment totals come two sections after the last summarized payment line.
    EXPECT_EQ(sections.indexOf("[PATIENTPAYMENTTOTALS"), sections.indexOf("[PAYMENTDETAIL PAY -15.00") + 2);
    const StatementTotals t = out.at("[STATEMENTTOTAL P1");
    EXPECT_DOUBLE_EQ(t.PatientPayments, 0);
    // The summarized payments count as current payments, -30 - 15 = -45, while PatientPayments
    // stays 0.
    EXPECT_DOUBLE_EQ(t.CurrentPayments, -45);
    EXPECT_DOUBLE_EQ(t.TotalPatientPayments, -45);
}

TEST_F(StatementPracticeTest, OnlyAPrintedRunLogsEachBillOnceADay) {
    StatementOptions o = Options();
    o.BillingLog = true;
    // A preview run writes nothing to the billing history.
    run(o, nullptr, /*preview=*/true);
    EXPECT_EQ(test::rowCount(practice[TableNo::BillHistory]), 0);
    run(o);
    run(o);
    // Two printed runs on the same day still leave 5 rows, so the second run adds no row for a
    // bill already logged that day.
    EXPECT_EQ(test::rowCount(practice[TableNo::BillHistory]), 5);
    db::Cursor& log = practice[TableNo::BillHistory];
    db::Status walked;
    // Finds invoice 5's log row, stopping early if a cursor step fails.
    for (walked = log.first(); walked && !log.eof() && log.asNumber("INVOICE") != 5;
         walked = log.next()) {
    }
    ASSERT_TRUE(walked) << walked.message();
    ASSERT_FALSE(log.eof());
    // Reads a field of the current log row with its padding trimmed.
    const auto logged = [&log](const char* field) { return TrimmedField(log, field); };
    EXPECT_EQ(logged("METHOD"), "Patient Statement");
    EXPECT_EQ(logged("DESC"), "Dan Green");
    EXPECT_EQ(logged("BILL_CODE"), "P4");
    // The log date is 3/9/2026, the same date the appointment test treats as the run's day.
    EXPECT_EQ(log.asDate("DATE"), QDate(2026, 3, 9).toJulianDay());
}

TEST_F(StatementPracticeTest, FutureAppointmentsFollowTheStatement) {
    // Only P3 is in the range. The 3/9 appointment falls on the run's day and P1's appointment is
    // on another account, so only the 4/2 checkup is expected to print.
    add(TableNo::Appt, {{{"PATIENT", "P3"}, {"CLIENT", "P3"}, {"DATE", "3/9/2026"}, {"DESC", "Today"}},
                        {{"PATIENT", "P3"}, {"CLIENT", "P3"}, {"DATE", "4/2/2026"}, {"DESC", "Checkup"}},
                        {{"PATIENT", "P1"}, {"CLIENT", "P1"}, {"DATE", "4/3/2026"}, {"DESC", "Anna"}}});
    StatementOptions o = Options();
    o.Patients = {"P3", "P3"};
    o.FutureAppointments = true;
    // The appointment heading and detail follow the statement total and come before the messages
    // section.
    EXPECT_EQ(run(o).mid(1, 4), QStringList({"[STATEMENTTOTAL P3", "[APPOINTMENTHEADING",
                                             "[APPOINTMENTDETAIL Checkup", "[MESSAGES"}));
}

TEST_F(StatementPracticeTest, CancelFinishesTheAccountAndEndsTheRun) {
    int asked = 0;
    StatementOptions o = Options();
    // The cancel check returns true from its second call onward. The first account still finishes,
    // and no other account gets a statement total.
    const QStringList sections = run(o, nullptr, false, [&asked] { return ++asked > 1; });
    EXPECT_EQ(sections.filter("[STATEMENTTOTAL"), QStringList({"[STATEMENTTOTAL P1"}));
    // A cancelled run still writes the report totals, then ends with the kPrintingCancelled
    // marker.
    EXPECT_EQ(sections.mid(sections.size() - 2), QStringList({"[REPORTTOTALS", kPrintingCancelled}));
}

TEST_F(StatementPracticeTest, StatementsStartOnNewPagesAndLedgersBreakNearTheBottom) {
    StatementOptions o = Options();
    RecordingStatementOutput statements;
    run(o, &statements);
    // Each of the four statements after the first starts a new page.
    EXPECT_EQ(statements.pages, 3);  // four statements
    const struct {
        double left;
        bool breakBetween;
        int pages;
    } cases[] = {{143, false, 3}, {144, false, 0}, {144, true, 3}};
    for (const auto& c : cases) {
        o.Mode = StatementMode::Ledger;
        o.IncludePaidBills = true;
        o.PageBreakBetweenPatients = c.breakBetween;
        RecordingStatementOutput ledger;
        ledger.left = c.left;
        const QStringList sections = run(o, &ledger);
        EXPECT_EQ(ledger.pages, c.pages) << c.left;
        // A ledger begins with a page heading instead of a statement section.
        EXPECT_EQ(sections.first(), "--heading--");
        // Every account after the first gets a client name line, and each of the four accounts
        // gets an aging total.
        EXPECT_EQ(sections.filter("[CLIENTNAME").size(), 3);  // each account after the first
        EXPECT_EQ(sections.filter("[AGINGTOTAL").size(), 4);
    }
}

TEST_F(StatementPracticeTest, BadDatesAreRefusedBeforeTheRun) {
    const struct {
        const char* effective;
        const char* balanceForward;
        const char* serviceFrom;
        const char* message;
    } cases[] = {
        {"", "", "", "'' is not a valid date"},
        {"2/30/2026", "", "", "'2/30/2026' is not a valid date"},
        {"3/9/2026", "13/1/2026", "", "'13/1/2026' is not a valid date"},
        {"3/9/2026", "", "next week", "'next week' is not a valid date"},
    };
    // Each case breaks one date in a different field. CheckStatementOptions must refuse it and
    // quote the bad text in its message.
    for (const auto& c : cases) {
        StatementOptions o = Options();
        o.EffectiveDate = c.effective;
        o.BalanceForwardDate = c.balanceForward;
        o.ServiceDates.From = c.serviceFrom;
        auto checked = CheckStatementOptions(o);
        ASSERT_FALSE(checked.ok()) << c.message;
        // An empty date is refused too, quoted as ''.
        EXPECT_EQ(checked.status().message(), c.message);
    }
    StatementOptions o = Options();
    // The service end date has blanks around it, which are trimmed before it is parsed.
    o.ServiceDates = {"1/1/2026", " 2/28/2026 "};
    auto checked = CheckStatementOptions(o);
    ASSERT_TRUE(checked.ok());
    EXPECT_EQ(checked->ServiceTo, QDate(2026, 2, 28));
    // The service range ends 2/28/2026, so G1's March bill falls outside it and G1 gets no
    // statement.
    EXPECT_EQ(accounts(o), QStringList({"P1", "P1", "P3"}));  // Dan's March bill is outside
}

}  // namespace
}  // namespace tolvenix
