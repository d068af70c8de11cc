// The tally table of the practice analysis, cost of goods and insurance payment analysis.
#include <gtest/gtest.h>

#include "billing/reports/code_book.h"
#include "billing/reports/tally_table.h"

namespace tolvenix {
namespace {

// Builds a CodeInfo marked as found, with the given type and inventory flag.
CodeInfo Code(const char* type, bool inventory = false) {
    CodeInfo info;
    info.found = true;
    info.type = type;
    info.inventory = inventory;
    return info;
}

TEST(TallyTable, PaymentsCountPositiveAndTheTypesReconcile) {
    TallyTable t;
    t.SetTran("EXAM", Code("CH"), 55, 1);
    t.SetTran("EXAM", Code("CH"), 55, 1);
    t.SetTran("PAY", Code("PP"), -40, 1);
    t.SetTran("WO", Code("WO"), -10, 1);
    ASSERT_EQ(t.rows().size(), 3u);
    // Both EXAM lines merge into one row: 55 + 55 = 110, with a count of 2.
    EXPECT_DOUBLE_EQ(t.rows()[0].amount, 110);
    EXPECT_DOUBLE_EQ(t.rows()[0].count, 2);
    EXPECT_TRUE(t.rows()[1].isPayment);
    EXPECT_FALSE(t.rows()[2].isPayment);  // a write-off is a credit, not a payment
    // Charges are 110 - 10 = 100 because the write-off reduces them, while the -40 patient payment
    // is counted as a positive 40.
    EXPECT_DOUBLE_EQ(t.totals().chargeAmount, 100);
    EXPECT_DOUBLE_EQ(t.totals().paymentAmount, 40);
    EXPECT_TRUE(t.totals().reconciled());
    // A code not on file goes to "Other" as a procedure.
    t.SetTran("GONE", CodeInfo{}, 5, 1);
    EXPECT_EQ(t.rows().back().name, kOtherRow);
    // The unknown code adds its 5 to procedures: 110 + 5 = 115.
    EXPECT_DOUBLE_EQ(t.totals().types[kProcedures], 115);
    EXPECT_TRUE(t.totals().reconciled());
}

TEST(TallyTable, After999NamedRowsEveryLineGoesToOther) {
    TallyTable t;
    // Fills every named row, so any further line goes to the Other row.
    for (int i = 0; i < TallyTable::kNamedRows; ++i)
        t.SetTran("C" + std::to_string(i), Code("CH", true), 1, 1);
    t.SetTran("C0", Code("PP"), -7, 1);  // even a code that has its row
    t.SetTran("NEW", Code("CH"), 3, 1);
    ASSERT_EQ(t.rows().size(), 1000u);
    const TallyRow& other = t.rows().back();
    EXPECT_EQ(other.name, kOtherRow);
    // -7 + 3 = -4; the Other row is not a payment even though one of its lines was PP.
    EXPECT_DOUBLE_EQ(other.amount, -4);
    EXPECT_FALSE(other.isPayment);
    EXPECT_FALSE(other.inventory);
    EXPECT_DOUBLE_EQ(t.rows()[0].amount, 1);

    TallyTable items;
    for (int i = 0; i < TallyTable::kNamedRows; ++i) items.SetItem("P" + std::to_string(i), "CH", 1, 1);
    items.SetItem("P0", "IP", -2, 1);
    EXPECT_EQ(items.rows().back().name, kOtherRow);
    // The -2 IP item is recorded on Other as a positive paid amount of 2.
    EXPECT_DOUBLE_EQ(items.rows().back().paidAmount, 2);
}

TEST(TallyTable, ItemsSplitBilledChargesFromInsurancePayments) {
    TallyTable t;
    t.SetItem("CROWN", "CH", 1100, 1);
    t.SetItem("CROWN", "IP", -800, 1);
    ASSERT_EQ(t.rows().size(), 1u);
    EXPECT_DOUBLE_EQ(t.rows()[0].amount, 1100);
    // The -800 insurance payment is recorded as a positive paid amount, kept apart from the 1100
    // billed amount.
    EXPECT_DOUBLE_EQ(t.rows()[0].paidAmount, 800);
    EXPECT_DOUBLE_EQ(t.totals().paymentAmount, 800);
    EXPECT_DOUBLE_EQ(t.totals().chargeUnits, 1);
}

}  // namespace
}  // namespace tolvenix
