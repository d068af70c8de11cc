// The invoice list's order and the billing history's rows.
#include <gtest/gtest.h>

#include "billing/bill_list/bill_lists.h"
#include "billing/billing_practice.h"
#include "tolvenix/db/date.h"

namespace tolvenix::test {
namespace {

// Collects the INVOICE number of each row from the first to the end. The isEmpty check stops the
// loop at once on a view that matches nothing, so such a view gives an empty vector rather than
// one read from a blank row.
std::vector<int> numbers(db::Cursor& c) {
    std::vector<int> found;
    for (db::Status s = c.first(); s && !c.eof() && !c.isEmpty(); s = c.next())
        found.push_back(int(c.asNumber("INVOICE")));
    return found;
}

// The same five rows go into both the invoice and the estimate tables, so each check below must
// hold for each of the two.
TEST(InvoiceList, ShowsAPatientsBillsHighestFirst) {
    PracticeFiles practice({TableNo::Invoice, TableNo::Estimate});
    for (int table : {TableNo::Invoice, TableNo::Estimate}) {
        auto bills = OwnCursor(practice, table);
        for (auto [patient, number] : {std::pair{"P1", 9}, std::pair{"P10", 5}, std::pair{"P1", 12},
                                       std::pair{"P2", 3}, std::pair{"P1", 100}})
            ASSERT_TRUE(addRow(*bills, {{"PATIENT", patient}, {"INVOICE", QString::number(number)}}).ok());
        // The padded " P1 " still selects only P1's three bills, highest number first, and not the
        // bill of P10.
        ASSERT_TRUE(ListPatientBills(*bills, " P1 ").ok());
        EXPECT_EQ(numbers(*bills), (std::vector<int>{100, 12, 9}));
        ASSERT_TRUE(ListPatientBills(*bills, "NOBODY").ok());
        EXPECT_TRUE(numbers(*bills).empty());
        // A blank patient lists all five bills; the expected order puts P2's bill first, then
        // P10's, then P1's from the highest down.
        ASSERT_TRUE(ListPatientBills(*bills, "").ok());
        EXPECT_EQ(numbers(*bills), (std::vector<int>{3, 5, 100, 12, 9}));
    }
}

TEST(BillHistory, ListsOneBillAndStepsDates) {
    PracticeFiles practice({TableNo::BillHistory});
    auto history = OwnCursor(practice, TableNo::BillHistory);
    // With today at 10 March 2026, the rows of bill 7 dated 3/5 and 3/2 are today - 5 and today -
    // 8.
    const int32_t today = db::julianDay(2026, 3, 10);
    for (auto [invoice, day] : {std::pair{7, 5}, std::pair{70, 1}, std::pair{7, 2}})
        ASSERT_TRUE(addRow(*history, {{"INVOICE", QString::number(invoice)},
                                      {"DATE", QStringLiteral("3/%1/2026").arg(day)}})
                        .ok());
    // Only bill 7's two rows are listed, earliest first, so the result is {today - 8, today - 5};
    // the row of bill 70 dated 3/1 is left out.
    ASSERT_TRUE(ListBillHistory(*history, 7).ok());
    std::vector<int32_t> dates;
    for (db::Status s = history->first(); s && !history->eof(); s = history->next())
        dates.push_back(history->asDate("DATE"));
    EXPECT_EQ(dates, (std::vector<int32_t>{today - 8, today - 5}));

    // A bill without history: "+" starts a row dated today; further steps move it.
    ASSERT_TRUE(ListBillHistory(*history, 8).ok());
    EXPECT_TRUE(history->isEmpty() || history->eof());
    // On the empty list a step of +1 starts the row at today itself, not at today + 1; the -1 then
    // moves it to today - 1 before it is posted.
    ASSERT_TRUE(StepBillHistoryDate(*history, 8, today, 1).ok());
    EXPECT_EQ(history->asDate("DATE"), today);
    ASSERT_TRUE(StepBillHistoryDate(*history, 8, today, -1).ok());
    ASSERT_TRUE(history->post().ok());
    EXPECT_EQ(history->asDate("DATE"), today - 1);
    EXPECT_EQ(history->asNumber("INVOICE"), 8);
    // Listing bill 8 again finds just the one posted row, so the steps made no second row.
    ASSERT_TRUE(ListBillHistory(*history, 8).ok());
    EXPECT_EQ(rowCount(*history), 1);
}

}  // namespace
}  // namespace tolvenix::test
