/*
 * Tests receiving stock: AverageCostAfterReceipt is checked alone as a calculation, then
 * ReceiveInventory runs against one stock item and one non-stock code. The tests check the stored
 * count and average after a receipt, and that every refusal or write failure leaves them
 * unchanged. Refusals carry a message and a field to focus, and only a row held by another
 * workstation is reported as in use.
 */
#include <gtest/gtest.h>

#include "billing/inventory/receive_inventory.h"
#include "core/other_workstation.h"
#include "core/rules_on_post_fixture.h"
#include "core/shell/messages.h"

namespace tolvenix::test {
namespace {

TEST(AverageCost, ReceiptsReaverageTheCost) {
    struct Case {
        double onHand, average, quantity, cost, expected;
    } cases[] = {
        {10, 2.00, 5, 15.00, 2.33},  // 35.00 / 15
        {0, 9.99, 4, 10.00, 2.50},   // nothing on hand: the received cost per unit
        {-4, 3.00, 4, 10.00, 2.50},  // stock brought to zero: the received cost per unit
        {1, 0.01, 1, 0.00, 0.00},    // half a cent rounds to the even cent
        {3, 0.01, 1, 0.02, 0.01},    // 0.05 / 4 = 0.0125
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AverageCostAfterReceipt(c.onHand, c.average, c.quantity, c.cost),
                         c.expected)
            << c.onHand << " " << c.quantity << " " << c.cost;
}

class Receiving : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
        // FLOSS starts with 10 on hand at an average of 2, the figures the first receipt of 5
        // costing 15 reaverages to 2.33; EXAM has no INVENTORY flag.
        ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", "FLOSS"},
                                                     {"CODE_TYPE", "CH"},
                                                     {"INVENTORY", "T"},
                                                     {"ON_HAND", "10"},
                                                     {"AVG_COST", "2"}})
                        .ok());
        ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}}).ok());
    }
    // Reads a FLOSS field's stored text straight from the table file at its path.
    std::string field(const char* name) {
        return readField(practice.path(TableNo::Code), "CODE", "FLOSS", name);
    }
    PracticeFiles practice{TableNo::Firm, TableNo::Code, TableNo::FeeSchedule, TableNo::FeeDetail};
};

TEST_F(Receiving, PostsStockAndAverageOrRefusesWithoutChange) {
    // The code is passed padded with spaces and still finds FLOSS; the count is stored as text
    // with five decimals and the average with two.
    ReceiptResult r = ReceiveInventory(practice.files, " FLOSS ", 5, 15);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(field("ON_HAND"), "15.00000");
    EXPECT_EQ(field("AVG_COST"), "2.33");

    struct Refusal {
        const char* code;
        double quantity;
        QString message;
        ReceiptResult::Field focus;
    } refusals[] = {
        {"NOPE", 1, InvalidItemCodeText, ReceiptResult::Field::Item},
        {"", 1, InvalidItemCodeText, ReceiptResult::Field::Item},
        {"EXAM", 1, NotInventoryItemText, ReceiptResult::Field::Item},
        {"FLOSS", 0, InvalidQuantityText, ReceiptResult::Field::Quantity},
        {"FLOSS", -2, InvalidQuantityText, ReceiptResult::Field::Quantity},
    };
    for (const Refusal& c : refusals) {
        r = ReceiveInventory(practice.files, c.code, c.quantity, 5);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, c.message) << c.code;
        EXPECT_EQ(r.focus, c.focus) << c.code;
    }
    // Every refusal ran with a cost of 5, yet count and average still hold the first receipt's
    // values.
    EXPECT_EQ(field("ON_HAND"), "15.00000");
    EXPECT_EQ(field("AVG_COST"), "2.33");
}

// An item that cannot be changed is "in use" only when another workstation holds it; any other
// failure (here a data folder that can only be read) is told in its own words.
TEST_F(Receiving, OnlyARowHeldElsewhereIsInUse) {
    {
        // The braces end this workstation's hold on FLOSS before the read-only case below runs.
        OtherWorkstation other;
        ASSERT_TRUE(other.hold(practice.path(TableNo::Code),
                               recordOf(practice.path(TableNo::Code), "CODE", "FLOSS")));
        const ReceiptResult held = ReceiveInventory(practice.files, "FLOSS", 5, 15);
        EXPECT_FALSE(held.ok);
        EXPECT_EQ(held.message, ItemInUseText);
    }
    // Reopens the code table read-only, sets the CODE index and swaps it in for the files' code
    // cursor, so the receipt fails for a reason other than a hold.
    auto readOnly = db::Cursor::open(practice.path(TableNo::Code), db::AccessMode::ReadOnly);
    ASSERT_TRUE(readOnly.ok());
    ASSERT_TRUE((*readOnly)->setIndex("CODE").ok());
    practice.files.Code = std::move(*readOnly);
    const ReceiptResult unwritable = ReceiveInventory(practice.files, "FLOSS", 5, 15);
    EXPECT_FALSE(unwritable.ok);
    EXPECT_NE(unwritable.message, ItemInUseText);
    EXPECT_FALSE(unwritable.message.isEmpty());
    EXPECT_EQ(unwritable.focus, ReceiptResult::Field::Item);
    // Neither the held row nor the read-only table let the count move from its starting 10.
    EXPECT_EQ(field("ON_HAND"), "10.00000");
}

}  // namespace
}  // namespace tolvenix::test
