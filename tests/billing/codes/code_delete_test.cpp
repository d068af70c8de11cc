// Deleting a billing code: every reference refuses, a free code goes with its fee rows.
#include <gtest/gtest.h>

#include "billing/billing_practice.h"
#include "billing/codes/code_delete.h"

namespace tolvenix::test {
namespace {

// Each case builds a fresh practice with schedule "0" and code D1110, adds one row naming D1110 in
// another table or field, and expects that place's refusal message while the code and its one fee
// row stay.
TEST(DeleteBillingCode, RefusesWhileAnythingNamesTheCode) {
    struct Case {
        int table;
        Values row;
        QString message;
    } cases[] = {
        {TableNo::Tran, {{"CODE", "D1110"}}, kCodeUsedInTransactionMessage},
        {TableNo::EstimateDetail, {{"CODE", "D1110"}}, kCodeUsedInEstimateMessage},
        {TableNo::Recall, {{"PROCEDURE", "D1110"}}, kCodeUsedInReminderMessage},
        {TableNo::Appt, {{"PROCEDURE", "D1110"}}, kCodeUsedInAppointmentMessage},
        {TableNo::Code, {{"CODE", "PKG"}, {"COMPOUND", "T"}, {"CODE3", "D1110"}},
         kCodeInCompoundMessage.arg("PKG")},
        {TableNo::Code, {{"CODE", "EXAM"}, {"RCL_CODE", "D1110"}}, kCodeIsFollowupMessage.arg("EXAM")},
        {TableNo::FeeDetail, {{"BILL_CODE", "D2140"}, {"FEE_CODE", "0"}, {"WO_CODE", "D1110"}},
         kCodeIsWriteOffCodeMessage.arg("D2140")},
    };
    for (const Case& c : cases) {
        // A new practice for each case, so only one reference exists at a time.
        PracticeFiles practice = MakeBillingFiles();
        ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
        db::Cursor& codes = practice[TableNo::Code];
        ASSERT_TRUE(addRow(codes, {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}}).ok());
        auto referring = OwnCursor(practice, c.table);
        ASSERT_TRUE(addRow(*referring, c.row).ok());
        // DeleteBillingCode is handed the code cursor standing on D1110.
        ASSERT_TRUE(moveTo(codes, "CODE", "D1110"));
        RuleOutcome o = DeleteBillingCode(practice.files, codes);
        EXPECT_EQ(o.message, c.message);
        // The code is still found, so the refusal removed nothing.
        EXPECT_TRUE(moveTo(codes, "CODE", "D1110")) << c.message.toStdString();
        EXPECT_EQ(FeeRows(practice, "D1110", "0"), 1) << c.message.toStdString();
    }
}

TEST(DeleteBillingCode, RemovesAFreeCodeWithItsFeeRows) {
    PracticeFiles practice = MakeBillingFiles();
    ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
    ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "PPO"}}).ok());
    db::Cursor& codes = practice[TableNo::Code];
    // A code that is its own write-off code, and a neighbour whose key begins the same.
    ASSERT_TRUE(addRow(codes, {{"CODE", "D1110"}, {"FEE", "80"}}).ok());
    // D11101 begins with D1110; its rows under both schedules must survive, which a removal
    // matching fee rows by key prefix would break.
    ASSERT_TRUE(addRow(codes, {{"CODE", "D11101"}, {"FEE", "20"}}).ok());
    auto fees = OwnCursor(practice, TableNo::FeeDetail);
    // D1110's PPO fee row is made to name D1110 itself as write-off code, a reference that must
    // not stop the delete.
    ASSERT_TRUE(FeeRow(*fees, "D1110", "PPO"));
    ASSERT_TRUE(fees->edit().ok());
    ASSERT_TRUE(fees->setString("WO_CODE", "D1110").ok());
    ASSERT_TRUE(fees->post().ok());

    ASSERT_TRUE(moveTo(codes, "CODE", "D1110"));
    EXPECT_TRUE(DeleteBillingCode(practice.files, codes));
    EXPECT_FALSE(moveTo(codes, "CODE", "D1110"));
    // Both schedules lose D1110's row and keep D11101's.
    for (const char* schedule : {"0", "PPO"}) {
        EXPECT_EQ(FeeRows(practice, "D1110", schedule), 0);
        EXPECT_EQ(FeeRows(practice, "D11101", schedule), 1);
    }
}

}  // namespace
}  // namespace tolvenix::test
