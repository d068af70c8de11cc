// The bill's totals from its lines: charges and payments, portions, deductible, tax; the line
// amount; item balances.
#include <gtest/gtest.h>

#include "billing/ledger/bill_totals.h"

namespace tolvenix {
namespace {

// Builds one line on item 1 with its code on file, the given code type, extended amount, patient
// share and deductible mark; every other field keeps its default.
BillLineFacts line(const char* type, double extended, double patientShare = 0,
                   bool deductible = false) {
    BillLineFacts f;
    f.item = 1;
    f.codeOnFile = true;
    f.codeType = QString::fromLatin1(type);
    f.extended = extended;
    f.patientShare = patientShare;
    f.deductible = deductible;
    return f;
}

// One case: the lines, the deductible still to meet, whether an insurer is due, and the five
// totals expected back.
struct TotalsCase {
    const char* name;
    std::vector<BillLineFacts> lines;
    double deductible;
    bool insurerDue;
    double charges, payments, insurance, patient, deductibleLeft;
};

// In the deductible cases, 100 with a 50 deductible leaves 50 for each side, while 30 falls wholly
// under it and leaves 20 of the deductible.
TEST(BillTotals, PortionsDeductibleAndTheKindOfEachLine) {
    const TotalsCase cases[] = {
        {"a co-pay with an insurer due", {line("CH", 100, 20)}, 0, true, 100, 0, 80, 20, 0},
        {"no insurer due: the patient owes it all", {line("CH", 100, 20)}, 0, false, 100, 0, 0,
         100, 0},
        {"the deductible raises the patient's part",
         {line("CH", 100, 20, true)},
         50,
         true,
         100,
         0,
         50,
         50,
         0},
        {"a line below the deductible is the patient's",
         {line("CH", 30, 20, true)},
         50,
         true,
         30,
         0,
         0,
         30,
         20},
        {"adjustments and write-offs are charges, payments are payments",
         {line("CH", 100, 0), line("CA", -10), line("WO", -5), line("PP", -50), line("IP", -20)},
         0,
         true,
         85,
         -70,
         75,
         -60,
         0},
        {"a patient-only procedure is the patient's", {[] {
             // A lambda, since line() takes no billPatient argument.
             BillLineFacts f = line("CH", 100, 0);
             f.billPatient = true;
             return f;
         }()},
         0, true, 100, 0, 0, 100, 0},
    };
    for (const TotalsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A zero tax rate keeps tax out of these totals.
        const BillTotals t = SumBillLines(c.lines, c.deductible, c.insurerDue, 0);
        EXPECT_DOUBLE_EQ(t.charges, c.charges);
        EXPECT_DOUBLE_EQ(t.payments, c.payments);
        EXPECT_DOUBLE_EQ(t.insurancePortion, c.insurance);
        EXPECT_DOUBLE_EQ(t.patientPortion, c.patient);
        EXPECT_DOUBLE_EQ(t.deductibleLeft, c.deductibleLeft);
    }
}

TEST(BillTotals, TaxIsRoundedToCentsWithHalvesToEven) {
    BillLineFacts taxable = line("CH", 100);
    taxable.taxable = true;
    // 6.25 stays, while 6.125 and 6.375 round to the even cent, 6.12 and 6.38.
    EXPECT_DOUBLE_EQ(SumBillLines({taxable}, 0, false, 6.25).tax, 6.25);
    EXPECT_DOUBLE_EQ(SumBillLines({taxable}, 0, false, 6.125).tax, 6.12);
    EXPECT_DOUBLE_EQ(SumBillLines({taxable}, 0, false, 6.375).tax, 6.38);
    taxable.extended = 10.10;
    // 10.10 at 7 gives 0.707, which rounds to 0.71.
    EXPECT_DOUBLE_EQ(SumBillLines({taxable}, 0, false, 7).tax, 0.71);
    // A line not marked taxable gets no tax at any rate.
    EXPECT_DOUBLE_EQ(SumBillLines({line("CH", 100)}, 0, false, 6.25).tax, 0);
}

TEST(BillTotals, ExtendedAmountsBySignAndRounding) {
    // Payments and write-offs turn a positive price negative, with IP giving 2 × 12.5 = -25;
    // adjustments keep the sign given.
    EXPECT_DOUBLE_EQ(ExtendedAmount("PP", 1, 50), -50);
    EXPECT_DOUBLE_EQ(ExtendedAmount("IP", 2, 12.5), -25);
    EXPECT_DOUBLE_EQ(ExtendedAmount("WO", 1, 5), -5);
    EXPECT_DOUBLE_EQ(ExtendedAmount("CA", 1, -10), -10);
    EXPECT_DOUBLE_EQ(ExtendedAmount("CA", 1, 10), 10);
    // 3 × 0.333 = 0.999 rounds to 1.00, and 2.5 × 10.01 = 25.025 rounds to 25.02.
    EXPECT_DOUBLE_EQ(ExtendedAmount("CH", 3, 0.333), 1.00);
    EXPECT_DOUBLE_EQ(ExtendedAmount("CH", 1, 0.125), 0.12);
    EXPECT_DOUBLE_EQ(ExtendedAmount("CH", 1, 0.375), 0.38);
    EXPECT_DOUBLE_EQ(ExtendedAmount("CH", 2.5, 10.01), 25.02);
}

TEST(BillTotals, ItemBalancesLandOnTheLastLineOfEachItem) {
    // Pairs are item and amount: item 1 nets 100 - 30 - 0.1 = 69.9 on its third line, item 3 nets
    // 0, and earlier lines of an item get 0.
    const std::vector<double> balances =
        ItemBalances({{1, 100}, {1, -30}, {1, -0.1}, {2, 50}, {3, 20}, {3, -20}});
    EXPECT_EQ(balances, (std::vector<double>{0, 0, 69.9, 50, 0, 0}));
}

}  // namespace
}  // namespace tolvenix
