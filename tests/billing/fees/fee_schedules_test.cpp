// Creating, copying and deleting fee schedules keeps one fee row per code and schedule.
#include <gtest/gtest.h>

#include "billing/billing_practice.h"
#include "billing/fees/fee_schedules.h"

namespace tolvenix::test {
namespace {

// Each test starts with the standard schedule 0 and two codes: an active CH code with fee 80 and
// an inactive PP code. The tests rely on each code already having one fee row in schedule 0.
class FeeSchedules : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", "0"}}).ok());
        db::Cursor& codes = m_practice[TableNo::Code];
        ASSERT_TRUE(addRow(codes, {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"FEE", "80"}, {"ADA_CODE", "D1110"}}).ok());
        ASSERT_TRUE(addRow(codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}, {"INACTIVE", "T"}}).ok());
        // A cursor of the test's own on the fee rows, which FeeRow places for reading and editing.
        m_fees = OwnCursor(m_practice, TableNo::FeeDetail);
    }

    // Both codes, the inactive PAY as well, must hold exactly one fee row in the schedule.
    void expectOneRowEach(const char* schedule) {
        for (const char* code : {"D1110", "PAY"})
            EXPECT_EQ(FeeRows(m_practice, code, schedule), 1) << code << " " << schedule;
    }

    PracticeFiles m_practice = MakeBillingFiles();
    std::unique_ptr<db::Cursor> m_fees;
};

TEST_F(FeeSchedules, CreateChecksItsEntries) {
    struct Case {
        const char* code;
        const char* copyFrom;
        QString message, field;
    } cases[] = {{"  ", "", kBlankFeeScheduleMessage, kScheduleCodeField},
                 {"0", "", kFeeScheduleExistsMessage, kScheduleCodeField},
                 {"NEW", "NONE", kCopyFromMissingMessage, kCopyFromField}};
    for (const Case& c : cases) {
        // A code of spaces counts as blank. An existing code and a source schedule not on file are
        // refused too, each naming the field it belongs to.
        RuleOutcome o = CreateFeeSchedule(m_practice.files, c.code, "x", c.copyFrom);
        EXPECT_EQ(o.message, c.message) << c.code;
        EXPECT_EQ(o.field, c.field) << c.code;
    }
    // Still only schedule 0: no refused create left a row.
    EXPECT_EQ(rowCount(m_practice[TableNo::FeeSchedule]), 1);
}

TEST_F(FeeSchedules, ANewScheduleGivesEveryCodeItsStandardFee) {
    std::vector<std::pair<int, int>> steps;
    // The callback reports (k, n) once per code, with k counted from 1 and n the number of codes,
    // inactive PAY included.
    ASSERT_TRUE(CreateFeeSchedule(m_practice.files, "ppo", "  Preferred  ", "",
                                  [&](int k, int n) { steps.push_back({k, n}); }));
    EXPECT_EQ(steps, (std::vector<std::pair<int, int>>{{1, 2}, {2, 2}}));
    db::Cursor& schedules = m_practice[TableNo::FeeSchedule];
    // The code is stored upper-cased, so ppo is found as PPO, and the description is stored
    // trimmed.
    ASSERT_TRUE(moveTo(schedules, "FEE_CODE", "PPO"));
    EXPECT_EQ(schedules.asString("DESC"), "Preferred");
    expectOneRowEach("PPO");
    ASSERT_TRUE(FeeRow(*m_fees, "D1110", "PPO"));
    // A new schedule takes the code's standard FEE of 80 and its ADA_CODE.
    EXPECT_EQ(m_fees->asNumber("AMOUNT"), 80);
    EXPECT_EQ(m_fees->asString("ADA_CODE"), "D1110");
    // DEDUCT is set for the CH code and clear for the PP one.
    EXPECT_TRUE(m_fees->asBool("DEDUCT"));
    ASSERT_TRUE(FeeRow(*m_fees, "PAY", "PPO"));
    EXPECT_FALSE(m_fees->asBool("DEDUCT"));
}

TEST_F(FeeSchedules, ACopyKeepsEveryFeeCoPayAndWriteOff) {
    ASSERT_TRUE(FeeRow(*m_fees, "D1110", "0"));
    ASSERT_TRUE(m_fees->edit().ok());
    // Gives the source row values other than the code's own, so the copy's values can only have
    // come from schedule 0.
    ASSERT_TRUE(setValues(*m_fees, {{"AMOUNT", "75.5"}, {"CO_PAY", "10"}, {"WO_AMOUNT", "4.5"},
                                    {"WO_CODE", "PAY"}, {"CPT_CODE", "99213"}})
                    .ok());
    ASSERT_TRUE(m_fees->post().ok());
    // A stray second row of the source does not give the copy a second row.
    ASSERT_TRUE(addRow(*m_fees, {{"BILL_CODE", "D1110"}, {"FEE_CODE", "0"}, {"AMOUNT", "1"}}).ok());
    ASSERT_TRUE(CreateFeeSchedule(m_practice.files, "COPY", "Copy", "0"));
    expectOneRowEach("COPY");
    ASSERT_TRUE(FeeRow(*m_fees, "D1110", "COPY"));
    EXPECT_EQ(m_fees->asNumber("AMOUNT"), 75.5);
    EXPECT_EQ(m_fees->asNumber("CO_PAY"), 10);
    EXPECT_EQ(m_fees->asNumber("WO_AMOUNT"), 4.5);
    EXPECT_EQ(m_fees->asString("WO_CODE"), "PAY");
    EXPECT_EQ(m_fees->asString("CPT_CODE"), "99213");
    // The source keeps both of its rows; only the copy is held to one.
    EXPECT_EQ(FeeRows(m_practice, "D1110", "0"), 2);
}

TEST_F(FeeSchedules, DeleteReassignsItsUsersAndRemovesItsRows) {
    ASSERT_TRUE(CreateFeeSchedule(m_practice.files, "PPO", "Preferred", ""));
    ASSERT_TRUE(CreateFeeSchedule(m_practice.files, "HMO", "Managed", ""));
    // P1 and the contact use PPO, while P2 uses the standard schedule.
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "P1"}, {"FEE_CODE", "PPO"}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "P2"}, {"FEE_CODE", "0"}}).ok());
    ASSERT_TRUE(addRow(m_practice[TableNo::Contact], {{"CODE", "INS"}, {"FEE_CODE", "PPO"}}).ok());

    struct Refusal {
        const char* code;
        const char* reassign;
        QString message, field;
    } refusals[] = {{"0", "", kStandardScheduleDeleteMessage, kScheduleCodeField},
                    {"NONE", "", kInvalidFeeScheduleSpecifiedMessage, kScheduleCodeField},
                    {"PPO", "NONE", kInvalidFeeScheduleSpecifiedMessage, kReassignField},
                    {"PPO", "PPO", kInvalidFeeScheduleSpecifiedMessage, kReassignField}};
    // Schedule 0 cannot be deleted and an unknown code is refused. The schedule to reassign to
    // must exist and must differ from the one deleted.
    for (const Refusal& r : refusals) {
        RuleOutcome o = DeleteFeeSchedule(m_practice.files, r.code, r.reassign);
        EXPECT_EQ(o.message, r.message) << r.code << " " << r.reassign;
        EXPECT_EQ(o.field, r.field) << r.code << " " << r.reassign;
    }
    // No refusal removed any of PPO's rows.
    expectOneRowEach("PPO");

    // The target is given in lower case and matched as HMO.
    ASSERT_TRUE(DeleteFeeSchedule(m_practice.files, "PPO", "hmo"));
    EXPECT_FALSE(moveTo(m_practice[TableNo::FeeSchedule], "FEE_CODE", "PPO"));
    // Every fee row of PPO is gone, while the rows of HMO and of 0 stay.
    for (const char* code : {"D1110", "PAY"}) EXPECT_EQ(FeeRows(m_practice, code, "PPO"), 0);
    expectOneRowEach("HMO");
    expectOneRowEach("0");
    ASSERT_TRUE(moveTo(m_practice[TableNo::Patient], "CODE", "P1"));
    EXPECT_EQ(m_practice[TableNo::Patient].asString("FEE_CODE"), "HMO");
    ASSERT_TRUE(moveTo(m_practice[TableNo::Patient], "CODE", "P2"));
    // Only users of the deleted schedule move; P2 keeps 0.
    EXPECT_EQ(m_practice[TableNo::Patient].asString("FEE_CODE"), "0");
    ASSERT_TRUE(moveTo(m_practice[TableNo::Contact], "CODE", "INS"));
    EXPECT_EQ(m_practice[TableNo::Contact].asString("FEE_CODE"), "HMO");

    // Without a schedule to reassign to, its users are left with none.
    ASSERT_TRUE(DeleteFeeSchedule(m_practice.files, "HMO", ""));
    // P1 reached HMO through the first delete, which is why the second delete clears its code.
    ASSERT_TRUE(moveTo(m_practice[TableNo::Patient], "CODE", "P1"));
    EXPECT_EQ(m_practice[TableNo::Patient].asString("FEE_CODE"), "");
}

}  // namespace
}  // namespace tolvenix::test
