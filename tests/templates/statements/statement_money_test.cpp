/*
 * Table-driven unit checks for the statement arithmetic. They cover placing a date in one of five
 * 30-day aging buckets, aging a bill with its credits taken oldest first, and picking the dunning
 * message. They also cover splitting a line between insurance and patient, testing print minimums
 * with a tenth-of-a-cent allowance, and merging payment summary rows.
 */
#include <gtest/gtest.h>

#include "templates/statements/statement_money.h"

namespace tolvenix {
namespace {

// The buckets are 0–29, 30–59, 60–89, 90–119 and 120 days or more. A date after the effective date
// (-5) still counts as bucket 0.
TEST(StatementMoney, AgingBucketsCountWholeDaysFromTheEffectiveDate) {
    const QDate effective(2026, 3, 9);
    const struct {
        int daysBack;
        int bucket;
    } cases[] = {{0, 0}, {29, 0}, {30, 1}, {59, 1}, {60, 2}, {89, 2}, {90, 3},
                 {119, 3}, {120, 4}, {-5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(AgingBucket(effective, effective.addDays(-c.daysBack)), c.bucket) << c.daysBack;
    // A line without an aging date is older than any bucket.
    EXPECT_EQ(AgingBucket(effective, QDate()), 4);
}

TEST(StatementMoney, ABillIsAgedByItsChargesWithItsCreditTakenOldestFirst) {
    const QDate effective(2026, 3, 9);
    const auto charge = [&](double amount, int daysOld) {
        return AgingLine{amount, false, effective.addDays(-daysOld)};
    };
    const auto payment = [](double amount) { return AgingLine{amount, true, QDate()}; };
    const struct {
        const char* what;
        std::vector<AgingLine> lines;
        AgingBuckets buckets;
    } cases[] = {
        {"a paid part of an old charge", {charge(100, 45), payment(-30)}, {0, 70, 0, 0, 0}},
        {"a payment clears the older charge first", {charge(50, 100), charge(20, 10), payment(-60)}, {10, 0, 0, 0, 0}},
        {"more paid than charged is a credit", {charge(40, 70), payment(-55)}, {-15, 0, 0, 0, 0}},
        {"a write-off below its bucket credits the oldest",
         {charge(80, 130), charge(30, 65), charge(-50, 65)}, {0, 0, 0, 0, 60}},
        {"the edges", {charge(1, 29), charge(2, 30), charge(4, 59), charge(8, 60), charge(16, 89),
                       charge(32, 90), charge(64, 119), charge(128, 120)}, {1, 6, 24, 96, 128}},
        {"a refund adds no credit", {charge(20, 10), payment(5)}, {20, 0, 0, 0, 0}},
    };
    // In the second case the 50 charge sits in bucket 3 and the 20 in bucket 0, and the 60 payment
    // empties bucket 3 before taking 10 from bucket 0. In the write-off case bucket 2 nets 30 - 50
    // = -20, and that shortfall comes off the oldest bucket, 80 - 20 = 60. A positive payment line
    // changes nothing.
    for (const auto& c : cases) {
        const AgingBuckets b = AgeBill(effective, c.lines);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(b[i], c.buckets[i], 1e-9) << c.what << ", bucket " << i;
    }
}

// Credit comes off bucket 4 first and works toward bucket 0. A credit of 70 empties bucket 4's 50
// and takes 20 from bucket 3. A credit of 8 on {10,0,0,0,5} takes 5, then 3, leaving 7.
TEST(StatementMoney, CreditIsTakenFromTheOldestBucketFirst) {
    const struct {
        AgingBuckets before;
        double credit;
        AgingBuckets after;
    } cases[] = {
        {{10, 20, 30, 40, 50}, 70, {10, 20, 30, 20, 0}},
        {{10, 20, 30, 40, 50}, 50, {10, 20, 30, 40, 0}},
        {{10, 0, 0, 0, 5}, 8, {7, 0, 0, 0, 0}},
        // More credit than the aged charges: the current bucket goes negative.
        {{10, 20, 0, 0, 0}, 45, {-15, 0, 0, 0, 0}},
        // A negative bucket is passed over, not credited further down.
        {{0, 0, -10, 0, 25}, 30, {-5, 0, -10, 0, 0}},
        {{10, 20, 30, 40, 50}, 0.0005, {10, 20, 30, 40, 50}},
    };
    for (const auto& c : cases) {
        AgingBuckets b = c.before;
        ApplyCredit(b, c.credit);
        for (size_t i = 0; i < 5; ++i) EXPECT_NEAR(b[i], c.after[i], 1e-9) << c.credit << " bucket " << i;
    }
}

// The number is one past the oldest bucket holding more than 0.001, so a negative current bucket
// never counts. When no bucket exceeds 0.001, message 1 is chosen.
TEST(StatementMoney, TheDunningMessageIsTheOldestBucketOwing) {
    EXPECT_EQ(DunningMessageNumber({100, 0, 0, 0, 0}), 1);
    EXPECT_EQ(DunningMessageNumber({0, 5, 0, 0, 0}), 2);
    EXPECT_EQ(DunningMessageNumber({0, 5, 0, 1, 0}), 4);
    EXPECT_EQ(DunningMessageNumber({0, 0, 0, 0, 0.001}), 1);  // exactly 0.001 is not owing
    EXPECT_EQ(DunningMessageNumber({-20, 0, 0, 0, 0.002}), 5);
}

// In a deductible line the patient pays the larger of the line's patient part and the deductible
// left, up to the whole line. So 100 with part 20 and 50 left splits 50/50, and a 30 line against
// 50 left leaves 20. A line whose patient part is already the whole line leaves the deductible
// untouched.
TEST(StatementMoney, TheSplitGivesThePatientTheDeductibleAndWhatInsuranceDoesNotCover) {
    const struct {
        const char* name;
        SplitLine line;
        double deductibleLeft;
        double insurance, patient, leftAfter;
    } cases[] = {
        {"charge", {"CH", false, false, 100, 20}, 0, 80, 20, 0},
        {"charge billed to the patient", {"CH", true, false, 100, 20}, 0, 0, 100, 0},
        {"insurance payment", {"IP", false, false, -60, 0}, 0, -60, 0, 0},
        {"write-off", {"WO", false, false, -10, 0}, 0, -10, 0, 0},
        {"patient payment", {"PP", false, false, -25, 0}, 0, 0, -25, 0},
        {"deductible larger than the patient part", {"CH", false, true, 100, 20}, 50, 50, 50, 0},
        {"deductible smaller than the patient part", {"CH", false, true, 100, 20}, 10, 80, 20, 0},
        {"line smaller than the deductible left", {"CH", false, true, 30, 5}, 50, 0, 30, 20},
        {"deductible on a line insurance does not share", {"CH", false, true, 30, 30}, 50, 0, 30, 50},
    };
    for (const auto& c : cases) {
        BillSplit bill;
        bill.DeductibleLeft = c.deductibleLeft;
        AddToSplit(bill, c.line);
        EXPECT_NEAR(bill.InsurancePart, c.insurance, 1e-9) << c.name;
        EXPECT_NEAR(bill.PatientPart, c.patient, 1e-9) << c.name;
        EXPECT_NEAR(bill.DeductibleLeft, c.leftAfter, 1e-9) << c.name;
    }
}

// Bill 1 awaits insurance, so insurance keeps 320 and the patient owes 400 - 30 - 320 = 50. Bill 2
// is settled, so its full 100 goes to the patient, for 150 in all.
TEST(StatementMoney, PendingInsuranceKeepsItsPartAndThePatientOwesTheRestOfTheBill) {
    std::vector<BillSplit> bills(2);
    bills[0] = {1, 320, 80, 400, -30, true, false, 0};   // billed, not paid
    bills[1] = {2, 60, 40, 100, 0, false, true, 0};      // insurance settled
    const SplitResult r = FinishSplit(bills);
    EXPECT_NEAR(r.Insurance, 320, 1e-9);
    EXPECT_NEAR(r.Patient, (400 - 30 - 320) + 100, 1e-9);
    EXPECT_FALSE(r.AllSettled);
    std::vector<BillSplit> settled{{3, 10, 0, 10, 0, false, true, 0}};
    EXPECT_TRUE(FinishSplit(settled).AllSettled);
}

// A total passes when it reaches its minimum less 0.001. So 9.999 against 10 passes, 9.99 fails,
// and 24.9995 against 25 passes.
TEST(StatementMoney, MinimumsAllowATenthOfACent) {
    const struct {
        double minAccount, minPatient, balance, sum, patientOwes;
        bool passes;
    } cases[] = {
        {0, 0, -50, -50, -50, true},      // no minimums: credit balances print
        {0.0009, 0, -50, 0, 0, true},
        {10, 0, -5, 100, 100, false},     // a stored balance below the patient minimum
        {10, 0, 10, 10.00, 10, true},
        {10, 0, 10, 9.999, 10, true},
        {10, 0, 10, 9.99, 10, false},
        {0, 25, 100, 100, 24.9995, true},
        {0, 25, 100, 100, 24.99, false},
        {0, 25, 24, 100, 100, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PassesMinimums(c.minAccount, c.minPatient, c.balance, c.sum, c.patientOwes), c.passes)
            << c.minAccount << " " << c.minPatient << " " << c.balance << " " << c.sum;
}

// Rows with the same date and code merge their amounts and units, and new pairs are appended in
// order of arrival.
TEST(StatementMoney, PaymentsOfOneDateAndCodeMerge) {
    std::vector<TPaymentList> list;
    AddToPaymentSummary(list, {QDate(2026, 3, 1), "PAY", -10, 1, -10});
    AddToPaymentSummary(list, {QDate(2026, 3, 2), "PAY", -5, 1, -5});
    AddToPaymentSummary(list, {QDate(2026, 3, 1), "PAY", -20, 1, -20});
    AddToPaymentSummary(list, {QDate(2026, 3, 1), "INSPAY", -7, 1, -7});
    ASSERT_EQ(list.size(), 3u);
    EXPECT_DOUBLE_EQ(list[0].EXTENDED, -30);
    EXPECT_DOUBLE_EQ(list[0].UNITS, 2);
    EXPECT_EQ(list[2].CODE, "INSPAY");
}

}  // namespace
}  // namespace tolvenix
