// The code window's rules on post and the shared rule's payment type.
#include <gtest/gtest.h>

#include "billing/billing_practice.h"
#include "billing/codes/code_rules.h"

namespace tolvenix::test {
namespace {

// Runs new and edited codes through CodeWindowBeforePost on two cursors, codes opened with "CODE"
// and fee details with "BILL_CODE", and hands the fee cursor to the rule.
class CodeWindowPost : public ::testing::Test {
protected:
    void SetUp() override {
        m_codes = OwnCursor(m_practice, TableNo::Code, "CODE");
        m_fees = OwnCursor(m_practice, TableNo::FeeDetail, "BILL_CODE");
    }

    // A new code through the window's rules: the outcome, and the row posted when it passed.
    RuleOutcome post(const Values& values, bool isNew = true) {
        // A new code is appended, with SetNewCodeDefaults applied before the test's values; an
        // existing one is put in edit. The row is posted only when the rule passes and cancelled
        // otherwise, so a refused code leaves no row behind.
        db::Cursor& c = *m_codes;
        EXPECT_TRUE((isNew ? c.append() : c.edit()).ok());
        if (isNew) {
            EXPECT_TRUE(SetNewCodeDefaults(c).ok());
        }
        EXPECT_TRUE(setValues(c, values).ok());
        RuleOutcome outcome = CodeWindowBeforePost(m_practice.files, c, *m_fees, isNew);
        if (outcome) {
            EXPECT_TRUE(c.post().ok());
        }
        else c.cancel();
        return outcome;
    }

    PracticeFiles m_practice = MakeBillingFiles();
    std::unique_ptr<db::Cursor> m_codes, m_fees;
};

// The first post shows padding trimmed. Each refusal names field CODE: blank text is refused, and
// " D1110" is refused as already on file, so trimming comes before the duplicate check.
TEST_F(CodeWindowPost, NewCodesAreTrimmedAndMustBeNewAndNotBlank) {
    EXPECT_TRUE(post({{"CODE", "  D1110 "}, {"FEE", "80"}}));
    EXPECT_EQ(m_codes->asString("CODE"), "D1110");
    struct Case {
        const char* code;
        // Holds a reference to the message constant, which outlives the array.
        const QString& message;
    } cases[] = {{"   ", kMissingCodeMessage}, {"D1110", kCodeOnFileMessage},
                 {" D1110", kCodeOnFileMessage}};
    for (const Case& c : cases) {
        RuleOutcome o = post({{"CODE", c.code}});
        EXPECT_EQ(o.message, c.message) << c.code;
        EXPECT_EQ(o.field, "CODE");
    }
    // Only the first code was posted; every refusal was cancelled.
    EXPECT_EQ(rowCount(*m_codes), 1);
}

// CH copies the code into ADA_CODE, while PC leaves it blank; SHORT_FLAG T gives SHORT_LIST Y,
// else N; PP and WO are payment types; the code TAX becomes PC with taxable, inventory and recall
// cleared; CODE_CAT 5, 11 and 12 give CODE_CAT1 2, 4 and 5 over any typed value, and a blank
// CODE_CAT clears it; GRAPH_CAT 0 and 21 are cleared, while 20 is kept; BILL_NEVER clears both
// bill flags.
TEST_F(CodeWindowPost, SetsTheDerivedFields) {
    struct Case {
        Values values;
        std::vector<std::pair<std::string, std::string>> expected;
    } cases[] = {
        {{{"CODE", "A1"}, {"CODE_TYPE", "CH"}},
         {{"ADA_CODE", "A1"}, {"PMT_TYPE", "N"}, {"SHORT_LIST", "N"}}},
        {{{"CODE", "A2"}, {"CODE_TYPE", "PC"}, {"SHORT_FLAG", "T"}},
         {{"ADA_CODE", ""}, {"PMT_TYPE", "N"}, {"SHORT_LIST", "Y"}}},
        {{{"CODE", "A3"}, {"CODE_TYPE", "PP"}}, {{"PMT_TYPE", "Y"}}},
        {{{"CODE", "A4"}, {"CODE_TYPE", "WO"}}, {{"PMT_TYPE", "Y"}}},
        {{{"CODE", "TAX"}, {"CODE_TYPE", "CH"}, {"TAXABLE", "T"}, {"INVENTORY", "T"},
          {"RECALL", "T"}},
         {{"CODE_TYPE", "PC"}, {"TAXABLE", "F"}, {"INVENTORY", "F"}, {"RECALL", "F"},
          {"PMT_TYPE", "N"}}},
        {{{"CODE", "A5"}, {"CODE_CAT", "5"}}, {{"CODE_CAT1", "2"}}},
        {{{"CODE", "A6"}, {"CODE_CAT", "11"}}, {{"CODE_CAT1", "4"}}},
        {{{"CODE", "A7"}, {"CODE_CAT", "12"}, {"CODE_CAT1", "3"}}, {{"CODE_CAT1", "5"}}},
        {{{"CODE", "A8"}, {"CODE_CAT", ""}, {"CODE_CAT1", "3"}}, {{"CODE_CAT1", ""}}},
        {{{"CODE", "A9"}, {"GRAPH_CAT", "0"}}, {{"GRAPH_CAT", ""}}},
        {{{"CODE", "B1"}, {"GRAPH_CAT", "21"}}, {{"GRAPH_CAT", ""}}},
        {{{"CODE", "B2"}, {"GRAPH_CAT", "20"}}, {{"GRAPH_CAT", "20"}}},
        {{{"CODE", "B3"}, {"BILL_NEVER", "T"}, {"BILL_INS", "T"}, {"BILL_PAT", "T"}},
         {{"BILL_INS", "F"}, {"BILL_PAT", "F"}}},
        {{{"CODE", "B4"}, {"BILL_INS", "T"}}, {{"BILL_INS", "T"}}},
    };
    for (const Case& c : cases) {
        // The first value, the code, names the failing case.
        ASSERT_TRUE(post(c.values)) << c.values.front().second.toStdString();
        for (const auto& [field, value] : c.expected)
            EXPECT_EQ(m_codes->asString(field), value)
                << c.values.front().second.toStdString() << " " << field;
    }
}

// A first post with no schedules makes the standard schedule "0" and a fee row carrying the fee
// 80, the code as ADA_CODE and DEDUCT set.
TEST_F(CodeWindowPost, GivesTheCodeARowUnderEverySchedule) {
    // No schedule yet: the standard one is made.
    ASSERT_TRUE(post({{"CODE", "D1110"}, {"FEE", "80"}}));
    db::Cursor& schedules = m_practice[TableNo::FeeSchedule];
    ASSERT_EQ(rowCount(schedules), 1);
    ASSERT_TRUE(schedules.first().ok());
    EXPECT_EQ(schedules.asString("FEE_CODE"), "0");
    EXPECT_EQ(schedules.asString("DESC"), "Standard Fee Schedule");
    auto rows = OwnCursor(m_practice, TableNo::FeeDetail);
    ASSERT_TRUE(FeeRow(*rows, "D1110", "0"));
    EXPECT_EQ(rows->asNumber("AMOUNT"), 80);
    EXPECT_EQ(rows->asString("ADA_CODE"), "D1110");
    EXPECT_TRUE(rows->asBool("DEDUCT"));

    // A second schedule: fee rows without a fee (below a cent) or CDT code are completed.
    ASSERT_TRUE(addRow(schedules, {{"FEE_CODE", "PPO"}, {"DESC", "Preferred"}}).ok());
    // A row at 0.004, below a cent, counts as having no fee and takes the code's 45; the PPO row
    // at 0.01 keeps its amount and its ADA_CODE X1.
    ASSERT_TRUE(addRow(*rows, {{"BILL_CODE", "D1120"}, {"FEE_CODE", "0"}, {"AMOUNT", "0.004"}}).ok());
    ASSERT_TRUE(addRow(*rows, {{"BILL_CODE", "D1120"}, {"FEE_CODE", "PPO"}, {"AMOUNT", "0.01"},
                               {"ADA_CODE", "X1"}, {"DEDUCT", "F"}})
                    .ok());
    ASSERT_TRUE(post({{"CODE", "D1120"}, {"FEE", "45"}, {"CODE_TYPE", "CA"}}));
    ASSERT_TRUE(FeeRow(*rows, "D1120", "0"));
    EXPECT_EQ(rows->asNumber("AMOUNT"), 45);
    EXPECT_FALSE(rows->asBool("DEDUCT"));
    ASSERT_TRUE(FeeRow(*rows, "D1120", "PPO"));
    EXPECT_EQ(rows->asNumber("AMOUNT"), 0.01);
    EXPECT_EQ(rows->asString("ADA_CODE"), "X1");
    // Every code and schedule pair now has exactly one row, except D1110 under PPO, which was
    // posted before PPO existed.
    for (const char* code : {"D1110", "D1120"})
        for (const char* schedule : {"0", "PPO"}) {
            if (std::string(code) == "D1110" && std::string(schedule) == "PPO") continue;
            EXPECT_EQ(FeeRows(m_practice, code, schedule), 1) << code << " " << schedule;
        }
    // Posting D1110 again gives it its PPO row, and only one.
    ASSERT_TRUE(m_codes->seek(db::IndexKey::text("D1110")).ok());
    ASSERT_TRUE(post({{"DESC", "Prophylaxis"}}, false));
    // Editing added the missing PPO row and duplicated neither row.
    EXPECT_EQ(FeeRows(m_practice, "D1110", "PPO"), 1);
    EXPECT_EQ(FeeRows(m_practice, "D1110", "0"), 1);
}

// Adding a code row outside the window still sets PMT_TYPE: N for CH and PC, Y for PP, IP, CA and
// WO.
TEST(SharedCodeRule, PatientChargesAreNotPaymentCodes) {
    // A practice holding only the code table is enough here.
    PracticeFiles practice({TableNo::Code});
    db::Cursor& code = practice[TableNo::Code];
    for (const auto& [type, paymentType] : {std::pair{"CH", "N"}, std::pair{"PC", "N"},
                                            std::pair{"PP", "Y"}, std::pair{"IP", "Y"},
                                            std::pair{"CA", "Y"}, std::pair{"WO", "Y"}}) {
        ASSERT_TRUE(addRow(code, {{"CODE", QStringLiteral("X") + type}, {"CODE_TYPE", type}}).ok());
        EXPECT_EQ(code.asString("PMT_TYPE"), paymentType) << type;
    }
}

// A length is read in its places or refused: a partly filled edit never moves a digit to another
// place, and no prefix of the text is taken.
TEST(AppointmentLength, StepsByFiveMinutesNeverBelowZeroAndRefusesWhatIsNoLength) {
    // The result reads as hours times 100 plus minutes: "00:55" plus 5 is 01:00, so 100, and
    // "01:00" minus 5 is 55. "00:03" minus 5 stops at 0, and blank places count as zero, while
    // "0130" minus 5 is 125. Letters, a digit beside a space in one place, 75 in the minutes place
    // and six digits give no value.
    struct Case {
        const char* text;
        int minutes;
        std::optional<int> expected;
    } cases[] = {{"00:03", -5, 0},     {"00:55", 5, 100},   {"01:30", 5, 135},
                 {"01:00", -5, 55},    {"", 5, 5},          {"  :  ", 5, 5},
                 {"0130", -5, 125},    {"ab:cd", 5, {}},    {"1 :30", 0, {}},
                 {"01:3 ", 0, {}},     {"00:75", 0, {}},    {"012345", 0, {}}};
    for (const Case& c : cases)
        EXPECT_EQ(StepAppointmentLength(c.text, c.minutes), c.expected) << c.text;
}

}  // namespace
}  // namespace tolvenix::test
