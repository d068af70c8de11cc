// The claim run without a window: which bills and insurers get claims, how a long bill
// continues, what a claim carries, and how the run's bills are marked.

#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "claim_practice.h"
#include "core/cdx_pages.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

// Writes one line per claim: bill, insurer, other insurer, lines, totals, insured, notes.
class RecordingSink : public ClaimSink {
public:
    // Holds one line per endClaim, in run order.
    QStringList claims;
    QStringList lines;  // "bill:insurer:line code" of every service line

    db::Status beginClaim(const ClaimContext&) override { return {}; }
    // Records the bill number, the insurer's number and the trimmed line code, for example
    // "7:1:D1110".
    db::Status serviceLine(const ClaimContext& c) override {
        lines << QStringLiteral("%1:%2:%3")
                     .arg(c.Bill->asNumber("INVOICE"))
                     .arg(c.Insurer)
                     .arg(QString::fromStdString(c.Line->asString("CODE")).trimmed());
        return {};
    }
    db::Result<bool> endClaim(const ClaimContext& c) override {
        // A claim without an insured cursor shows "-", as bill 8 below does with "insured -/-".
        auto code = [](db::Cursor* cursor) {
            return cursor ? QString::fromStdString(cursor->asString("CODE")).trimmed()
                          : QStringLiteral("-");
        };
        // Gives for example "7 ins1 other3 lines5 ch128.5 pay-20 insured P1/G1 notes
        // firstnote|b|c|d|e". The notes part is empty when a claim has no notes, and " cont" ends
        // a claim whose bill goes on in a later claim.
        claims << QStringLiteral("%1 ins%2 other%3 lines%4 ch%5 pay%6 insured %7/%8%9%10")
                      .arg(c.Bill->asNumber("INVOICE"))
                      .arg(c.Insurer)
                      .arg(c.OtherInsurer)
                      .arg(c.LinesWritten)
                      .arg(c.Charges)
                      .arg(c.Payments)
                      .arg(code(c.Insured1), code(c.Insured2))
                      .arg(c.Notes.isEmpty() ? QString() : " notes " + c.Notes.join('|'))
                      .arg(c.Continued ? " cont" : "");
        return true;
    }
};

// Keeps the first two space-separated fields, bill and insurer, so "7 ins1 other0 ..." becomes "7
// ins1".
QString brief(const QString& claim) {
    return claim.section(' ', 0, 1);  // "bill insN"
}

// Each case: a bill (changes to the default bill and its lines), the options, the claims.
TEST(ClaimRunTest, BillLineAndInsurerTestsChooseTheClaims) {
    // Each case starts from bill 7 with one line, D1110 for 80; onlyPatientLines marks that line
    // as billed to the patient.
    struct Case {
        const char* name;
        Values bill;
        std::function<void(ClaimRunOptions&)> options;
        QStringList expected;
        bool onlyPatientLines = false;
    };
    // Adds METLIFE as a due secondary insurer with P1 as its guarantor.
    const Values two = {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GUAR", "P1"}};
    // Bounds match regardless of case: "g1" finds G1, "dr1" finds DR1 and "ppo" finds PPO. A From
    // alone is a lower limit, and an empty To sets no upper limit, so "insurer bound" keeps
    // METLIFE while From "m" drops DELTA. A self-responsible bill fails any guarantor bound, even
    // one from "A".
    const std::vector<Case> cases = {
        {"pending primary", {}, {}, {"7 ins1"}},
        {"not pending", {{"PENDING", "N"}}, {}, {}},
        {"both insurers", two, {}, {"7 ins1", "7 ins2"}},
        {"secondary only", two, [](ClaimRunOptions& o) { o.Insurance = 2; }, {"7 ins2"}},
        {"held insurer", {{"INS1_STAT", "H"}}, {}, {}},
        {"billed before", {{"INS1_DATE", "3/5/2026"}}, {}, {}},
        {"billed before, resubmit", {{"INS1_DATE", "3/5/2026"}, {"INS1_RESUB", "T"}}, {}, {"7 ins1"}},
        {"resubmit without bill flag", {{"INS1_BILL", "F"}, {"INS1_RESUB", "T"}}, {}, {"7 ins1"}},
        {"not due", {{"INS1_BILL", "F"}}, {}, {}},
        {"only patient-billed charges", {}, {}, {}, true},
        {"guarantor bound, self-responsible", {},
         [](ClaimRunOptions& o) { o.Guarantors.From = "A"; }, {}},
        {"guarantor bound, guarantor bill", {{"CLIENTTYPE", "G"}, {"CLIENT", "G1"}},
         [](ClaimRunOptions& o) { o.Guarantors = {"g1", "g1"}; }, {"7 ins1"}},
        {"bill date after To", {}, [](ClaimRunOptions& o) { o.DateTo = db::julianDay(2026, 3, 1); }, {}},
        {"bill date in range", {},
         [](ClaimRunOptions& o) { o.DateFrom = o.DateTo = db::julianDay(2026, 3, 2); }, {"7 ins1"}},
        {"patient bound", {}, [](ClaimRunOptions& o) { o.Patients = {"P2", ""}; }, {}},
        {"provider bound, any case", {}, [](ClaimRunOptions& o) { o.Providers = {"dr1", "dr1"}; }, {"7 ins1"}},
        {"patient type bound", {}, [](ClaimRunOptions& o) { o.Types1 = {"C", "Z"}; }, {}},
        {"insurer bound", two, [](ClaimRunOptions& o) { o.Insurers = {"m", ""}; }, {"7 ins2"}},
        {"insurance type bound", two, [](ClaimRunOptions& o) { o.InsuranceTypes = {"ppo", "ppo"}; }, {"7 ins1"}},
        {"bill number bound", {}, [](ClaimRunOptions& o) { o.InvoiceFrom = 8; }, {}},
        {"reprint unpaid skips paid", {{"PENDING", "N"}, {"INS1_PAID", "T"}, {"INS1_DATE", "3/5/2026"}},
         [](ClaimRunOptions& o) { o.Reprint = ClaimReprint::AllUnpaid; }, {}},
        {"reprint all takes paid", {{"PENDING", "N"}, {"INS1_PAID", "T"}, {"INS1_DATE", "3/5/2026"}},
         [](ClaimRunOptions& o) { o.Reprint = ClaimReprint::AllClaims; }, {"7 ins1"}},
        {"reprint date needs a billing date", {},
         [](ClaimRunOptions& o) {
             o.Reprint = ClaimReprint::AllClaims;
             // A reprint date drops bill 7, which has no INS1_DATE.
             o.ReprintFrom = db::julianDay(2026, 1, 1);
         },
         {}},
    };
    // Each case gets a fresh practice, so no bill, line or flag carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClaimPractice p;
        p.bill(7, c.bill);
        if (c.onlyPatientLines)
            p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}, {"BILL_PAT", "T"}}});
        else
            p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
        ClaimRunOptions options;
        if (c.options) c.options(options);
        RecordingSink sink;
        const ClaimRunResult result = p.run(options, sink);
        QStringList got;
        for (const QString& claim : sink.claims) got << brief(claim);
        EXPECT_EQ(got, c.expected);
        // The run's count matches the number of claims the sink saw.
        EXPECT_EQ(result.Claims, c.expected.size());
        // Only a bill a claim was written for is flagged.
        EXPECT_EQ(p.field(7, "PRINT_FLAG"), c.expected.isEmpty() ? "N" : "Y");
    }
}

// 20 lines at 8 a claim give chunks of 8, 8 and 4 for each insurer, and the run alternates
// insurers chunk by chunk. That makes 6 claims and 40 service lines (20 × 2).
TEST(ClaimRunTest, LongBillContinuesOnFurtherClaimsForEachInsurer) {
    ClaimPractice p;
    p.bill(7, {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GUAR", "P1"}});
    for (int i = 1; i <= 20; ++i)
        p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "10"},
                     {"DATE", QStringLiteral("3/%1/2026").arg(i)}}});
    ClaimRunOptions options;
    options.MaxLines = 8;
    RecordingSink sink;
    const ClaimRunResult result = p.run(options, sink);
    EXPECT_EQ(result.Claims, 6);
    QStringList shape;
    for (const QString& claim : sink.claims) shape << claim.section(' ', 1, 3);
    EXPECT_EQ(shape, QStringList({"ins1 other2 lines8", "ins2 other1 lines8", "ins1 other2 lines8",
                                  "ins2 other1 lines8", "ins1 other2 lines4", "ins2 other1 lines4"}));
    // Every claim except a bill's last chunk is marked continued, and claims[4] is insurer 1's
    // last chunk.
    EXPECT_TRUE(sink.claims[0].endsWith(" cont"));
    EXPECT_FALSE(sink.claims[4].endsWith(" cont"));
    EXPECT_EQ(sink.lines.size(), 40);
    // One bill is flagged: FLAG1 and FLAG2 are set for its two claimed insurers, and FLAG3, never
    // due, is left F.
    EXPECT_EQ(result.FlaggedBills.size(), 1u);
    EXPECT_EQ(p.field(7, "FLAG1"), "T");
    EXPECT_EQ(p.field(7, "FLAG2"), "T");
    EXPECT_EQ(p.field(7, "FLAG3"), "F");

    // A limit below 1 is the default of 15.
    ClaimPractice q;
    q.bill(7);
    for (int i = 1; i <= 20; ++i) q.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "10"}}});
    // A MaxLines of 0 falls back to 15, so 20 lines give one claim of 15 and one of 5.
    options.MaxLines = 0;
    RecordingSink second;
    EXPECT_EQ(q.run(options, second).Claims, 2);
    EXPECT_TRUE(second.claims[0].contains("lines15"));
    EXPECT_TRUE(second.claims[1].contains("lines5"));
}

TEST(ClaimRunTest, ClaimCarriesTotalsNotesAndOnlyRealOtherInsurers) {
    ClaimPractice p;
    // Bill 7: a payment before the first charge, notes with line breaks, six noted lines.
    p.bill(7, {{"INS3_CODE", "METLIFE"}, {"INS3_BILL", "F"}, {"INS3_GTYPE", "G"}, {"INS3_GUAR", "G1"}});
    // Traced: charges are 80 + 45.5 + 1 + 1 + 1 = 128.5 over five lines, and NOTE is not a claim
    // line. Pay counts only the -20; it leaves out the -5 that comes before the first charge and,
    // without InsurancePayments, the -30. Notes come from the charge lines only, with the line
    // break and trailing blank of the first removed, giving "firstnote".
    p.lines(7, {{{"CODE", "PAY"}, {"EXTENDED", "-5"}, {"DATE", "3/1/2026"}},
                {{"CODE", "D1110"}, {"EXTENDED", "80"}, {"NOTES", "first\r\nnote "}},
                {{"CODE", "PAY"}, {"EXTENDED", "-20"}},
                {{"CODE", "INSPAY"}, {"EXTENDED", "-30"}, {"NOTES", "ins"}},
                {{"CODE", "NOTE"}, {"EXTENDED", "0"}, {"NOTES", "not a claim line"}},
                {{"CODE", "D0120"}, {"EXTENDED", "45.5"}, {"NOTES", "b"}},
                {{"CODE", "D0120"}, {"EXTENDED", "1"}, {"NOTES", "c"}},
                {{"CODE", "D0120"}, {"EXTENDED", "1"}, {"NOTES", "d"}},
                {{"CODE", "D0120"}, {"EXTENDED", "1"}, {"NOTES", "e"}}});
    // Bill 8: only a secondary, whose insured cannot be found.
    p.bill(8, {{"INS1_CODE", ""}, {"INS1_BILL", "F"}, {"INS2_CODE", "METLIFE"},
               {"INS2_BILL", "T"}, {"INS2_GUAR", "NOBODY"}});
    // Bill 8 has no primary and an insured that cannot be found, which gives other0 and "insured
    // -/-".
    p.lines(8, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});

    ClaimRunOptions options;
    options.PatientPayments = true;
    options.Notes = true;
    RecordingSink sink;
    p.run(options, sink);
    // Bill 8 still gets its claim even though its insured is missing.
    ASSERT_EQ(sink.claims.size(), 2);
    EXPECT_EQ(sink.claims[0].toStdString(),
              "7 ins1 other3 lines5 ch128.5 pay-20 insured P1/G1 notes firstnote|b|c|d|e");
    EXPECT_EQ(sink.claims[1].toStdString(), "8 ins2 other0 lines1 ch80 pay0 insured -/-");

    // With InsurancePayments on, the -30 INSPAY counts as pay, and with Notes off no notes part is
    // written.
    options.InsurancePayments = true;
    options.Notes = false;
    ClaimPractice q;
    q.bill(7);
    q.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}, {{"CODE", "INSPAY"}, {"EXTENDED", "-30"}}});
    RecordingSink payments;
    q.run(options, payments);
    EXPECT_EQ(payments.claims, QStringList({"7 ins1 other0 lines1 ch80 pay-30 insured P1/-"}));
}

TEST(ClaimRunTest, MarkingCoversOnlyThisRunsBillsAndKeepsDueInsurersPending) {
    ClaimPractice p;
    // Bill 7: primary claimed, secondary due but outside the run's insurer choice.
    p.bill(7, {{"INS2_CODE", "METLIFE"}, {"INS2_BILL", "T"}, {"INS2_GUAR", "P1"}});
    // Bill 8: flagged by an earlier run whose marking was declined.
    p.bill(8, {{"PENDING", "N"}, {"PRINT_FLAG", "Y"}, {"FLAG1", "T"}});
    // Bill 9: primary only.
    p.bill(9);
    for (int bill : {7, 8, 9}) p.lines(bill, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});

    ClaimRunOptions options;
    // Insurance 1 claims only primary insurers, so bill 7's due secondary stays out of this run;
    // Log makes the marking write BillHistory rows.
    options.Insurance = 1;
    options.Log = true;
    RecordingSink sink;
    const ClaimRunResult result = p.run(options, sink);
    // Claims go out for bills 7 and 9 only. Bill 8 is not pending, and although an earlier run
    // left its PRINT_FLAG at Y, it is not in FlaggedBills.
    EXPECT_EQ(result.Claims, 2);
    ASSERT_EQ(result.FlaggedBills.size(), 2u);

    const int32_t today = db::julianDay(2026, 3, 9);
    // Marking stores today's date as 20260309 in INS1_DATE.
    ASSERT_TRUE(MarkClaimedBills(p.practice.files, options, result.FlaggedBills, today).ok());
    EXPECT_EQ(p.field(7, "PENDING"), "Y");  // the secondary is still due
    EXPECT_EQ(p.field(9, "PENDING"), "N");
    // Each marked bill loses its print flag and FLAG1 and gets S as its primary status, while
    // INS2_DATE stays blank.
    for (int bill : {7, 9}) {
        SCOPED_TRACE(bill);
        EXPECT_EQ(p.field(bill, "PRINT_FLAG"), "N");
        EXPECT_EQ(p.field(bill, "FLAG1"), "F");
        EXPECT_EQ(p.field(bill, "INS1_DATE"), "20260309");
        EXPECT_EQ(p.field(bill, "INS1_STAT"), "S");
        EXPECT_TRUE(p.field(bill, "INS2_DATE").find_first_not_of(' ') == std::string::npos);
    }
    // Bill 8, flagged by another run, is left as it was.
    EXPECT_EQ(p.field(8, "PRINT_FLAG"), "Y");
    EXPECT_EQ(p.field(8, "INS1_STAT"), "");

    auto log = db::Cursor::open(p.practice.path(TableNo::BillHistory), db::AccessMode::ReadOnly);
    ASSERT_TRUE(log.ok());
    QStringList rows;
    // simplified collapses the padding of fixed-width fields so that rows compare as plain text.
    for (db::Status s = (*log)->first(); s && !(*log)->eof(); s = (*log)->next())
        rows << QString::fromStdString((*log)->asString("INVOICE") + "|" + (*log)->asString("DATE") +
                                       "|" + (*log)->asString("DESC") + "|" +
                                       (*log)->asString("BILL_TYPE") + "|" +
                                       (*log)->asString("METHOD"))
                    .simplified();
    // One row per marked bill, holding the insurer's company, 1 for the primary, and the method.
    EXPECT_EQ(rows, QStringList({"7|20260309|Delta Dental|1|Paper Claim",
                                 "9|20260309|Delta Dental|1|Paper Claim"}));
}

TEST(ClaimRunTest, DeclinedMarkingClearsTheRunsFlagsAndEstimatesUseTheirOwnTables) {
    ClaimPractice p;
    // Bill 7 is entered as an estimate in Estimate and EstimateDetail, and an invoice with the
    // same number that is not pending follows.
    p.bill(7, {}, TableNo::Estimate);
    p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}}, TableNo::EstimateDetail);
    p.bill(7, {{"PENDING", "N"}});  // a bill of the same number that is not pending
    ClaimRunOptions options;
    // Estimates makes the run read the estimate tables, so the pending estimate gives the claim
    // and its flag lands in Estimate.
    options.Estimates = true;
    RecordingSink sink;
    const ClaimRunResult result = p.run(options, sink);
    EXPECT_EQ(sink.claims, QStringList({"7 ins1 other0 lines1 ch80 pay0 insured P1/-"}));
    EXPECT_EQ(p.field(7, "PRINT_FLAG", TableNo::Estimate), "Y");
    // Clearing undoes PRINT_FLAG and FLAG1 but leaves the estimate pending for a later run.
    ASSERT_TRUE(ClearClaimFlags(p.practice.files, options, result.FlaggedBills).ok());
    EXPECT_EQ(p.field(7, "PRINT_FLAG", TableNo::Estimate), "N");
    EXPECT_EQ(p.field(7, "FLAG1", TableNo::Estimate), "F");
    EXPECT_EQ(p.field(7, "PENDING", TableNo::Estimate), "Y");
}

TEST(ClaimRunTest, DeclinedConfirmationLeavesNoFlagsForALaterRunToMark) {
    ClaimPractice p;
    p.bill(7);
    p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
    const int32_t today = db::julianDay(2026, 3, 9);
    ClaimRunOptions options;
    RecordingSink declinedSink;
    ClaimRunResult declined;
    // A confirmation that returns false still lets the claim be written (Claims 1), but it clears
    // the flags and leaves the bill pending.
    ASSERT_TRUE(RunClaimsAndMark(p.practice.files, options, declinedSink, [] { return false; },
                                 today, &declined)
                    .ok());
    EXPECT_EQ(declined.Claims, 1);
    EXPECT_EQ(p.field(7, "PRINT_FLAG"), "N");
    EXPECT_EQ(p.field(7, "PENDING"), "Y");

    // A later run for other bills marks only its own.
    p.bill(8);
    p.lines(8, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
    options.InvoiceFrom = 8;
    RecordingSink sink;
    ClaimRunResult marked;
    // An empty confirmation marks without asking. Only bill 8, inside InvoiceFrom 8, is marked,
    // and bill 7 keeps its empty INS1_DATE.
    ASSERT_TRUE(RunClaimsAndMark(p.practice.files, options, sink, {}, today, &marked).ok());
    EXPECT_EQ(p.field(7, "PENDING"), "Y");
    EXPECT_EQ(p.field(7, "INS1_DATE"), "");
    EXPECT_EQ(p.field(8, "PENDING"), "N");
    EXPECT_EQ(p.field(8, "INS1_DATE"), "20260309");
}

// A search of the run over a damaged index page ends the run with its failure: no claim goes
// out with the patient, insurer or line left blank, and the bill stays due with no flags.
TEST(ClaimRunTest, AFailedSearchEndsTheRunAndLeavesTheBillDue) {
    // The patient, the insurer and the line's code are damaged in turn, one for each search the
    // run makes for bill 7.
    const struct {
        int table;
        const char* code;
    } cases[] = {{TableNo::Patient, "P1"}, {TableNo::Contact, "DELTA"}, {TableNo::Code, "D1110"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        ClaimPractice p;
        p.bill(7);
        p.lines(7, {{{"CODE", "D1110"}, {"EXTENDED", "80"}}});
        // Codes before the row's, so that the tag has leaves below its root.
        auto rows = db::Cursor::open(p.practice.path(c.table), db::AccessMode::Shared);
        ASSERT_TRUE(rows.ok());
        // i*7919 % 1000 gives 150 distinct numbers as i runs from 0 to 149, since 7919 has no
        // factor of 2 or 5. They are padded to seven digits, so i=1 gives A0000919 and i=2 gives
        // A0000838. All start with A, so they sort before P1, DELTA and D1110 and are added in
        // scattered order.
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(addRow(**rows, {{"CODE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                           QLatin1Char('0'))}})
                            .ok());
        ASSERT_TRUE(moveTo(**rows, "CODE", c.code));
        // The damage is aimed at the leaf that holds this record number.
        const uint32_t recno = (*rows)->recordNumber();
        // The cursor is dropped and every file closed before the index is changed on disk, and the
        // files are then reopened.
        rows->reset();
        p.practice.files.closeAll();
        DamageLeafHolding(p.practice.path(c.table), "CODE", recno);
        p.practice.open();

        RecordingSink sink;
        ClaimRunResult result;
        const db::Status s = RunClaimsAndMark(p.practice.files, ClaimRunOptions{}, sink, {},
                                              db::julianDay(2026, 3, 9), &result);
        EXPECT_FALSE(s.ok());
        EXPECT_NE(s.message().find("damaged"), std::string::npos) << s.message();
        // No claim reaches endClaim, so none goes out with a blank patient, insurer or line.
        EXPECT_TRUE(sink.claims.isEmpty()) << sink.claims.join('|').toStdString();
        EXPECT_EQ(p.field(7, "PRINT_FLAG"), "N");
        EXPECT_EQ(p.field(7, "PENDING"), "Y");
        EXPECT_EQ(p.field(7, "INS1_DATE"), "");
    }
}

// A header of type S is found and one of type F is not. The code matches after trimming and
// regardless of case, and an unknown code is not an error but simply gives no form.
TEST(ClaimRunTest, ClaimFormMustBeAStatementOrClaimTemplate) {
    PracticeFiles practice{{TableNo::ReportHeader}};
    auto header = db::Cursor::open(practice.path(TableNo::ReportHeader), db::AccessMode::Shared);
    ASSERT_TRUE(header.ok());
    ASSERT_TRUE(addRow(**header, {{"CODE", "ADA"}, {"TYPE", "S"}, {"DESC", "Dental claim"}}).ok());
    ASSERT_TRUE(addRow(**header, {{"CODE", "LABELS"}, {"TYPE", "F"}}).ok());
    struct Case {
        const char* code;
        bool found;
    };
    for (const Case& c : {Case{"ADA", true}, Case{" ada ", true}, Case{"LABELS", false},
                          Case{"NONE", false}}) {
        SCOPED_TRACE(c.code);
        auto form = FindClaimForm(practice.files, c.code);
        ASSERT_TRUE(form.ok()) << form.status().message();
        EXPECT_EQ(form->has_value(), c.found);
        if (c.found) {
            EXPECT_EQ((*form)->Desc.toStdString(), "Dental claim");
        }
    }
}

}  // namespace
}  // namespace tolvenix::test
