// The rules on post that work on the row alone: patients, addresses, reminders, tasks,
// appointments and the categories of billing codes.
#include <gtest/gtest.h>

#include "core/data/rules/rules_on_post.h"
#include "damaged_number.h"
#include "rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// The typed BALANCE 999 is replaced by 10 + (-9.99) = 0.01, which sets BAL_FLAG. FAMILY_BAL is 20
// + (-5) = 15. The CHART memo is emptied by the post.
TEST(PatientRule, BalancesAndTheBalanceFlagFollowTheTotals) {
    PracticeFiles practice({TableNo::Patient});
    db::Cursor& patient = practice[TableNo::Patient];
    ASSERT_TRUE(patient.append().ok());
    ASSERT_TRUE(setValues(patient, {{"CODE", "P1"},
                                    {"CHARGES", "10"},
                                    {"PAYMENTS", "-9.99"},
                                    {"FAMILY_FEE", "20"},
                                    {"FAMILY_PAY", "-5"},
                                    {"BALANCE", "999"}})
                    .ok());
    ASSERT_TRUE(patient.setMemoBytes("CHART", "BM old chart picture").ok());
    ASSERT_TRUE(patient.post().ok());
    EXPECT_EQ(patient.asString("BALANCE"), "0.01");
    EXPECT_TRUE(patient.asBool("BAL_FLAG"));
    EXPECT_EQ(patient.asNumber("FAMILY_BAL"), 15.0);
    EXPECT_TRUE(patient.isBlank("CHART"));

    // Paying the full 10 brings the balance to 0.00 and clears BAL_FLAG.
    ASSERT_TRUE(patient.edit().ok());
    ASSERT_TRUE(setValues(patient, {{"PAYMENTS", "-10"}}).ok());
    ASSERT_TRUE(patient.post().ok());
    EXPECT_EQ(patient.asString("BALANCE"), "0.00");
    EXPECT_FALSE(patient.asBool("BAL_FLAG"));
}

// A FULL_TIME left blank is stored as F, not left blank. FAMILY_BAL is 125.5 + (-25.25) = 100.25.
// A typed T is kept.
TEST(ContactRule, AnEmptyFullTimeFlagBecomesFalseAndTheFamilyBalanceIsSummed) {
    PracticeFiles practice({TableNo::Contact});
    db::Cursor& contact = practice[TableNo::Contact];
    ASSERT_TRUE(
        addRow(contact, {{"CODE", "G1"}, {"FAMILY_FEE", "125.5"}, {"FAMILY_PAY", "-25.25"}}).ok());
    EXPECT_EQ(contact.asString("FULL_TIME"), "F");
    EXPECT_FALSE(contact.isBlank("FULL_TIME"));
    EXPECT_EQ(contact.asNumber("FAMILY_BAL"), 100.25);
    ASSERT_TRUE(addRow(contact, {{"CODE", "G2"}, {"FULL_TIME", "T"}}).ok());
    EXPECT_TRUE(contact.asBool("FULL_TIME"));
}

// A bare table without FULL_TIME, with the contact rule attached by hand and an empty TFileForm.
// The rule must skip the missing field and still sum FAMILY_BAL.
TEST(ContactRule, AnAddressTableWithoutFullTimeFlagPostsAsWell) {
    db::testing::TempDir dir;
    const std::string path = dir.path("contacts.dbf");
    ASSERT_TRUE(db::createTable(path, *db::parseFieldList("CODE,Char,10;FAMILY_FEE,Numeric,15,2;"
                                                          "FAMILY_PAY,Numeric,15,2;"
                                                          "FAMILY_BAL,Numeric,15,2;ZIP,Char,10;"))
                    .ok());
    auto contact = db::Cursor::open(path, db::AccessMode::Shared);
    ASSERT_TRUE(contact.ok());
    TFileForm files;
    (*contact)->setBeforePost([&](db::Cursor& row) { return ContactBeforePost(files, row); });
    ASSERT_TRUE(addRow(**contact, {{"CODE", "G1"}, {"FAMILY_FEE", "3"}}).ok());
    EXPECT_EQ((*contact)->asNumber("FAMILY_BAL"), 3.0);
}

// The value typed into field of table, and the text expected back afterwards.
struct FlagCase {
    int table;
    const char* field;
    const char* typed;
    const char* result;  // the field read back, or ALERT for reminders
};

// Reminders of type A, B or T get ALERT T, and any other type, blank included, gets F. DONE and
// HOLIDAY keep only an exact upper-case Y: lower-case y, X and blank all become N.
const FlagCase kFlagCases[] = {
    {TableNo::Recall, "RCL_TYPE", "A", "T"}, {TableNo::Recall, "RCL_TYPE", "B", "T"},
    {TableNo::Recall, "RCL_TYPE", "T", "T"}, {TableNo::Recall, "RCL_TYPE", "R", "F"},
    {TableNo::Recall, "RCL_TYPE", "", "F"},  {TableNo::Task, "DONE", "Y", "Y"},
    {TableNo::Task, "DONE", "", "N"},        {TableNo::Task, "DONE", "y", "N"},
    {TableNo::Appt, "HOLIDAY", "Y", "Y"},    {TableNo::Appt, "HOLIDAY", "X", "N"},
    {TableNo::Appt, "HOLIDAY", "", "N"},
};

TEST(FlagRules, RemindersTasksAndAppointmentsNormaliseTheirFlags) {
    PracticeFiles practice({TableNo::Recall, TableNo::Task, TableNo::Appt});
    for (const FlagCase& c : kFlagCases) {
        SCOPED_TRACE(std::string(c.field) + "='" + c.typed + "'");
        // Each case appends a new row to its table's shared cursor and reads the result from that
        // row.
        db::Cursor& row = practice[c.table];
        ASSERT_TRUE(addRow(row, {{c.field, c.typed}}).ok());
        const char* read = c.table == TableNo::Recall ? "ALERT" : c.field;
        EXPECT_EQ(row.asString(read), c.result);
    }
}

struct CategoryCase {
    const char* adaCode;
    int category;
};

// The ranges are 1 up to D0150, 2 for D1110 and 3 for D2140. The boundaries show D5899 → 6 against
// D5900 → 7, and D6199 → 8 against D6200 → 9. A missing D (0100), lower case (d1110) and
// surrounding spaces are all accepted. No digits, a non-digit, five digits, a blank or a bare
// number all give 0.
const CategoryCase kCategoryCases[] = {
    {"D0150", 1},
    {"0100", 1},
    {"d1110", 2},
    {"D2140", 3},
    {"  D3310 ", 4},
    {"D4341", 5},
    {"D5899", 6},
    {"D5900", 7},
    {"D6199", 8},
    {"D6200", 9},
    {"D7210", 10},
    {"D8080", 11},
    {"D9999", 12},
    {"D", 0},
    {"D0099", 0},
    {"DX12", 0},
    {"D10000", 0},
    {"", 0},
    {"2", 0},
    {"\xC3\x84"
     "2140",
     0},
};

TEST(CodeCategories, FollowTheCdtRangesOfTheAdaCode) {
    for (const CategoryCase& c : kCategoryCases)
        EXPECT_EQ(CodeCategoryOf(QString::fromUtf8(c.adaCode)), c.category) << c.adaCode;
    // The expected main category by index: 0 → 0, 1–2 → 1, 3–5 → 2, 6–10 → 3, 11 → 4, 12 → 5, 13 →
    // 0.
    const int mains[] = {0, 1, 1, 2, 2, 2, 3, 3, 3, 3, 3, 4, 5, 0};
    for (int category = 0; category <= 13; ++category)
        EXPECT_EQ(MainCodeCategoryOf(category), mains[category]) << category;
}

struct CodePostCase {
    Values typed;
    const char* category;  // CODE_CAT and CODE_CAT1 as read back after the post
    const char* mainCategory;
};

// D2140 alone gives category 3 and main category 2. A typed CODE_CAT 5 is kept and leaves the main
// category blank. A typed 0 counts as unset, so 3 is derived while a typed CODE_CAT1 4 stays. ADA
// code D with -1 and 0 typed reads back blank in both fields.
const CodePostCase kCodePostCases[] = {
    {{{"ADA_CODE", "D2140"}}, "3", "2"},
    {{{"ADA_CODE", "D2140"}, {"CODE_CAT", "5"}}, "5", ""},
    {{{"ADA_CODE", "D2140"}, {"CODE_CAT", "0"}, {"CODE_CAT1", "4"}}, "3", "4"},
    {{{"ADA_CODE", "D"}, {"CODE_CAT", "-1"}, {"CODE_CAT1", "0"}}, "", ""},
};

TEST(CodeRule, DerivesCategoriesOnlyWhereNoneIsSet) {
    PracticeFiles practice({TableNo::Code});
    db::Cursor& code = practice[TableNo::Code];
    for (const CodePostCase& c : kCodePostCases) {
        ASSERT_TRUE(addRow(code, c.typed).ok());
        EXPECT_EQ(code.asString("CODE_CAT"), c.category) << c.typed.front().second.toStdString();
        EXPECT_EQ(code.asString("CODE_CAT1"), c.mainCategory);
    }
}

// On a CH code, PMT_TYPE is N and SHORT_FLAG T gives SHORT_LIST Y. Blank insurer payment flags and
// PAT_STMT become F, while the typed INS2_PMT T is kept. A PP code gets PMT_TYPE Y.
TEST(CodeRule, SetsTheFlagsPaymentTypeAndShortList) {
    PracticeFiles practice({TableNo::Code});
    db::Cursor& code = practice[TableNo::Code];
    ASSERT_TRUE(
        addRow(code,
               {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"SHORT_FLAG", "T"}, {"INS2_PMT", "T"}})
            .ok());
    EXPECT_EQ(code.asString("PMT_TYPE"), "N");
    EXPECT_EQ(code.asString("SHORT_LIST"), "Y");
    EXPECT_EQ(code.asString("INS1_PMT"), "F");
    EXPECT_EQ(code.asString("INS2_PMT"), "T");
    EXPECT_EQ(code.asString("INS3_PMT"), "F");
    EXPECT_EQ(code.asString("PAT_STMT"), "F");
    ASSERT_TRUE(addRow(code, {{"CODE", "PP"}, {"CODE_TYPE", "PP"}}).ok());
    EXPECT_EQ(code.asString("PMT_TYPE"), "Y");
    // A patient charge is a charge, not a payment.
    ASSERT_TRUE(addRow(code, {{"CODE", "PC"}, {"CODE_TYPE", "PC"}}).ok());
    EXPECT_EQ(code.asString("PMT_TYPE"), "N");
    EXPECT_EQ(code.asString("SHORT_LIST"), "N");
}

// A code's post copies its fee into the fee schedules and keeps a schedule's own fee: a fee or
// a category (the code's or a schedule row's) whose bytes are not a number stops the post with
// the field named, never a fee row or category written from a 0 in its place.
TEST(CodeRule, ANumberThatIsNoNumberStopsThePostAndWritesNoFeeRow) {
    // Three ways to spoil a number: the code's FEE, the code's CODE_CAT, or the PPO detail row's
    // AMOUNT. Each case starts from fresh files.
    const struct {
        int table;
        const char* keyField;
        const char* key;
        const char* field;
    } cases[] = {{TableNo::Code, "CODE", "D1110", "FEE"},
                 {TableNo::Code, "CODE", "D1110", "CODE_CAT"},
                 {TableNo::FeeDetail, "FEE_CODE", "PPO", "AMOUNT"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        PracticeFiles practice({TableNo::Code, TableNo::FeeSchedule, TableNo::FeeDetail});
        ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", "PPO"}}).ok());
        ASSERT_TRUE(
            addRow(practice[TableNo::Code],
                   {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"FEE", "50"}, {"CODE_CAT", "2"}})
                .ok());
        DamageNumber(practice.path(c.table), c.keyField, c.key, c.field);
        // Takes a snapshot of the PPO detail row before the post. When AMOUNT is the damaged
        // field, ADA_CODE is read instead.
        const std::string before = readField(practice.path(TableNo::FeeDetail), "FEE_CODE", "PPO",
                                             c.table == TableNo::FeeDetail ? "ADA_CODE" : "AMOUNT");
        db::Cursor& code = practice[TableNo::Code];
        ASSERT_TRUE(moveTo(code, "CODE", "D1110"));
        ASSERT_TRUE(code.refresh().ok());
        ASSERT_TRUE(code.edit().ok());
        ASSERT_TRUE(code.setString("DESC", "Cleaning").ok());
        // Changing only DESC is enough to run the code rule and its copy into the fee schedules.
        const db::Status posted = code.post();
        EXPECT_FALSE(posted.ok());
        EXPECT_NE(posted.message().find("does not hold a number"), std::string::npos)
            << posted.message();
        EXPECT_NE(posted.message().find(c.field), std::string::npos) << posted.message();
        code.cancel();
        // The detail row must match its snapshot after the refused post and the cancel, so nothing
        // was written from a number that could not be read.
        EXPECT_EQ(readField(practice.path(TableNo::FeeDetail), "FEE_CODE", "PPO",
                            c.table == TableNo::FeeDetail ? "ADA_CODE" : "AMOUNT"),
                  before);
    }
}

}  // namespace
}  // namespace tolvenix::test
