/*
 * Tests the item list report: the fixture writes five billing codes, and a helper runs
 * ItemListRows and flattens each row to "code:kind" so a whole listing compares as one string. One
 * test walks the code range, the inventory-only choice, the reorder report and both titles; the
 * other damages a stock count on disk and expects the report to fail naming that field.
 */
#include <gtest/gtest.h>

#include "billing/inventory/item_list_report.h"
#include "core/damaged_number.h"
#include "core/rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

class ItemList : public ::testing::Test {
protected:
    void SetUp() override {
        auto code = [&](const char* c, const char* type, bool stock, const char* onHand,
                        const char* reorder) {
            ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", c},
                                                         {"CODE_TYPE", type},
                                                         {"DESC", QString(c) + " desc"},
                                                         {"INVENTORY", stock ? "T" : "F"},
                                                         {"ON_HAND", onHand},
                                                         {"REORDER", reorder}})
                            .ok());
        };
        code("A1", "CH", true, "3", "3");     // at the reorder point: listed
        code("A10", "CH", true, "3.5", "3");  // above it: not
        code("B", "CH", false, "0", "0");
        code("PAY", "PP", false, "0", "0");
        code("Z", "CH", true, "1", "0");
    }
    std::string codes(const ItemListOptions& options) {
        std::string out;
        const auto rows = ItemListRows(practice[TableNo::Code], options);
        EXPECT_TRUE(rows.ok()) << rows.status().message();
        for (const ItemListRow& row : *rows)
            out += row.code.toStdString() + ":" + row.kind.toStdString() + " ";
        return out;
    }
    PracticeFiles practice{TableNo::Code};
};

TEST_F(ItemList, RowsFollowTheRangeAndTheReport) {
    ItemListOptions list;
    // By default only stock items are listed, in code order: B is a CH code without stock and PAY
    // is a PP code, so both drop out.
    EXPECT_EQ(codes(list), "A1:Inventory A10:Inventory Z:Inventory ");
    list.inventoryOnly = false;
    // With the choice off every code appears, its kind taken from type and stock flag: CH with
    // stock is Inventory, CH without is Service, PP is Payment.
    EXPECT_EQ(codes(list), "A1:Inventory A10:Inventory B:Service PAY:Payment Z:Inventory ");
    list.from = "A10";
    list.to = "PAY";
    // Both ends of the range are inclusive: A10 and PAY are listed, while A1 before the start and
    // Z after the end are not.
    EXPECT_EQ(codes(list), "A10:Inventory B:Service PAY:Payment ");
    list.from = "A1";
    list.to = "A1";  // not A10
    // A range ending at A1 stops there rather than taking in A10, which sorts right after it.
    EXPECT_EQ(codes(list), "A1:Inventory ");
    ItemListOptions reorder;
    reorder.reorder = true;
    reorder.inventoryOnly = false;  // the reorder report lists stock only, whatever the choice
    // Of the three stock items only A1, whose count equals its reorder point, is listed; A10 (3.5
    // over 3) and Z (1 over 0) are above their points.
    EXPECT_EQ(codes(reorder), "A1:Inventory ");
    EXPECT_EQ(ItemListTitle(reorder), "Inventory Reorder Report");
    EXPECT_EQ(ItemListTitle(list), "Billing Code List");
}

// A stock count whose bytes are not a number stops the report with the field named, never an
// item on hand 0 listed for reorder (or one over its point left out).
TEST_F(ItemList, ACountThatIsNoNumberStopsTheReport) {
    for (const char* field : {"ON_HAND", "REORDER"}) {
        SCOPED_TRACE(field);
        DamageNumber(practice.path(TableNo::Code), "CODE", "A10", field);
        ItemListOptions reorder;
        reorder.reorder = true;
        const auto rows = ItemListRows(practice[TableNo::Code], reorder);
        ASSERT_FALSE(rows.ok());
        EXPECT_NE(rows.status().message().find("does not hold a number"), std::string::npos);
        EXPECT_NE(rows.status().message().find(field), std::string::npos)
            << rows.status().message();
        // Writes a readable 3 back into A10's damaged field so the next pass fails only on the
        // field it damages.
        ASSERT_TRUE(moveTo(practice[TableNo::Code], "CODE", "A10"));
        ASSERT_TRUE(practice[TableNo::Code].edit().ok());
        ASSERT_TRUE(setValues(practice[TableNo::Code], {{field, "3"}}).ok());
        ASSERT_TRUE(practice[TableNo::Code].post().ok());
    }
}

}  // namespace
}  // namespace tolvenix::test
