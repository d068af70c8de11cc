// The rules that keep other tables in step: the zip list and the billing codes' fee schedules.
#include <gtest/gtest.h>

#include "core/data/rules/rules_on_post.h"
#include "core/data/whole_post.h"
#include "other_workstation.h"
#include "rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// The Patient, Contact and Employee tables are opened together with Lookup, so their posts can
// reach the shared Lookup cursor where the zip list lives.
class ZipList : public ::testing::Test {
protected:
    // The zip list as "CODE=CITY,STATE" entries in key order.
    std::string zips() {
        std::string out;
        db::Cursor& lookup = practice[TableNo::Lookup];
        // Walks Lookup from the first row until a step fails or end of file, skipping every row
        // whose TYPE is not 5.
        for (db::Status s = lookup.first(); s && !lookup.eof(); s = lookup.next()) {
            if (lookup.asString("TYPE") != "5") continue;
            out += lookup.asString("CODE") + "=" + lookup.asString("DESC1") + "," +
                   lookup.asString("DESC2") + ";";
        }
        return out;
    }

    PracticeFiles practice{TableNo::Patient, TableNo::Contact, TableNo::Employee, TableNo::Lookup};
};

// The typed zip " ab12 " is stored trimmed and upper-cased as AB12. A later Contact row with the
// same zip replaces the city, so the last row posted wins. A blank zip teaches nothing. 60601 is
// listed before AB12 because the list runs in key order.
TEST_F(ZipList, PatientsAddressesAndEmployeesTeachTheirZipCodes) {
    ASSERT_TRUE(
        addRow(practice[TableNo::Patient],
               {{"CODE", "P1"}, {"ZIP", " ab12 "}, {"CITY", "Springfield"}, {"STATE", "IL"}})
            .ok());
    EXPECT_EQ(zips(), "AB12=Springfield,IL;");
    ASSERT_TRUE(addRow(practice[TableNo::Contact],
                       {{"CODE", "G1"}, {"ZIP", "AB12"}, {"CITY", "Shelbyville"}, {"STATE", "IL"}})
                    .ok());
    EXPECT_EQ(zips(), "AB12=Shelbyville,IL;");
    ASSERT_TRUE(addRow(practice[TableNo::Employee],
                       {{"EMPLOYEE", "E1"}, {"ZIP", "60601"}, {"CITY", "Chicago"}, {"STATE", "IL"}})
                    .ok());
    ASSERT_TRUE(
        addRow(practice[TableNo::Patient], {{"CODE", "P2"}, {"ZIP", "  "}, {"CITY", "X"}}).ok());
    EXPECT_EQ(zips(), "60601=Chicago,IL;AB12=Shelbyville,IL;");
    // A row without a city teaches nothing: it neither adds a zip nor blanks a known city.
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P3"}, {"ZIP", "AB12"}}).ok());
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P4"}, {"ZIP", "99999"}}).ok());
    EXPECT_EQ(zips(), "60601=Chicago,IL;AB12=Shelbyville,IL;");
}

// Another workstation holds Lookup record 1, the 60601 row. The patient post must still succeed,
// the held row keeps Chicago, and the Lookup cursor must end in Browse rather than be left
// mid-edit.
TEST_F(ZipList, AZipRowHeldElsewhereDoesNotStopThePost) {
    ASSERT_TRUE(addRow(practice[TableNo::Lookup],
                       {{"TYPE", "5"}, {"CODE", "60601"}, {"DESC1", "Chicago"}, {"DESC2", "IL"}})
                    .ok());
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(practice.path(TableNo::Lookup), 1));
    ASSERT_TRUE(addRow(practice[TableNo::Patient],
                       {{"CODE", "P1"}, {"ZIP", "60601"}, {"CITY", "Evanston"}, {"STATE", "IL"}})
                    .ok());
    EXPECT_EQ(zips(), "60601=Chicago,IL;");
    EXPECT_EQ(practice[TableNo::Lookup].state(), db::CursorState::Browse);
}

// Rows staged into a whole post stage their zip rows into it: nothing is written before the
// post, a post never made leaves the list as it was, and a zip two rows add is added once.
TEST_F(ZipList, StagedRowsBringTheirZipRowsIntoTheSamePost) {
    ASSERT_TRUE(addRow(practice[TableNo::Lookup],
                       {{"TYPE", "5"}, {"CODE", "60601"}, {"DESC1", "Chicago"}, {"DESC2", "IL"}})
                    .ok());
    // Wraps a set of values as the fill callback that WholePost::append expects.
    const auto staged = [](const Values& values) {
        return [values](db::Cursor& row) { return setValues(row, values); };
    };
    // The same three rows are staged twice. The first WholePost is destroyed without post() and
    // must leave the list as it was. The second is posted: AB12, carried by two rows, is added
    // once, and 60601 takes Evanston.
    for (const bool posted : {false, true}) {
        SCOPED_TRACE(posted ? "posted" : "never posted");
        WholePost post;
        // Built on the post before any row is appended, and kept alive until the post is made or
        // dropped.
        ZipCodesStaged zipRows(post);
        ASSERT_TRUE(post.append(practice[TableNo::Patient],
                                staged({{"CODE", "P1"}, {"ZIP", "AB12"}, {"CITY", "Springfield"},
                                        {"STATE", "IL"}}))
                        .ok());
        ASSERT_TRUE(post.append(practice[TableNo::Contact],
                                staged({{"CODE", "G1"}, {"ZIP", "AB12"}, {"CITY", "Springfield"},
                                        {"STATE", "IL"}}))
                        .ok());
        ASSERT_TRUE(post.append(practice[TableNo::Employee],
                                staged({{"EMPLOYEE", "E1"}, {"ZIP", "60601"}, {"CITY", "Evanston"},
                                        {"STATE", "IL"}}))
                        .ok());
        EXPECT_EQ(zips(), "60601=Chicago,IL;");
        if (posted) {
            ASSERT_TRUE(post.post().ok());
        }
    }
    EXPECT_EQ(zips(), "60601=Evanston,IL;AB12=Springfield,IL;");
}

TEST_F(ZipList, WithoutTheLookupTableNothingIsLearned) {
    // With the Lookup cursor released, a patient post carrying a zip must still succeed.
    practice.files.Lookup.reset();
    EXPECT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P1"}, {"ZIP", "60601"}}).ok());
}

TEST_F(ZipList, CityAndStateComeFromTheListOnlyIntoAnEmptyCity) {
    ASSERT_TRUE(addRow(practice[TableNo::Lookup],
                       {{"TYPE", "5"}, {"CODE", "AB12"}, {"DESC1", "Springfield"}, {"DESC2", "IL"}})
                    .ok());
    db::Cursor& patient = practice[TableNo::Patient];
    ASSERT_TRUE(addRow(patient, {{"CODE", "P1"}}).ok());
    // The zip is matched regardless of case, and a city of only spaces counts as empty. The
    // patient row is put into Edit with city and state filled, and cancel then discards them.
    ASSERT_TRUE(GetCityFromZip(practice.files, "ab12", "  ", patient).ok());
    EXPECT_EQ(patient.state(), db::CursorState::Edit);
    EXPECT_EQ(patient.asString("CITY"), "Springfield");
    EXPECT_EQ(patient.asString("STATE"), "IL");
    patient.cancel();

    // A typed city, an unknown zip or a blank zip must change nothing: the cursor stays in Browse
    // and CITY stays blank.
    ASSERT_TRUE(GetCityFromZip(practice.files, "AB12", "Typed", patient).ok());
    ASSERT_TRUE(GetCityFromZip(practice.files, "ZZ99", "", patient).ok());
    ASSERT_TRUE(GetCityFromZip(practice.files, "", "", patient).ok());
    EXPECT_EQ(patient.state(), db::CursorState::Browse);
    EXPECT_EQ(patient.asString("CITY"), "");
}

class FeeSchedules : public ::testing::Test {
protected:
    // Two fee schedules, 0 and PPO, exist before each test. Every code post is expected to reach
    // both.
    void SetUp() override {
        for (const char* schedule : {"0", "PPO"})
            ASSERT_TRUE(addRow(practice[TableNo::FeeSchedule], {{"FEE_CODE", schedule}}).ok());
    }

    // The rows of one billing code as "SCHEDULE=AMOUNT,DEDUCT;" in schedule order.
    std::string feesOf(const std::string& code) {
        std::string out;
        db::Cursor& details = practice[TableNo::FeeDetail];
        // Scans every fee detail row, since rows of all codes share the file. Rows of the wanted
        // code appear in the file's current order.
        for (db::Status s = details.first(); s && !details.eof(); s = details.next())
            if (details.asString("BILL_CODE") == code)
                out += details.asString("FEE_CODE") + "=" + details.asString("AMOUNT") + "," +
                       details.asString("DEDUCT") + ";";
        return out;
    }

    PracticeFiles practice{TableNo::Code, TableNo::FeeSchedule, TableNo::FeeDetail};
};

// A CH code with fee 85 gets 85.00 with DEDUCT T in each schedule. A PP code without a fee gets
// 0.00 with DEDUCT F.
TEST_F(FeeSchedules, EveryScheduleGetsARowForTheCode) {
    ASSERT_TRUE(
        addRow(practice[TableNo::Code], {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}, {"FEE", "85"}})
            .ok());
    EXPECT_EQ(feesOf("EXAM"), "0=85.00,T;PPO=85.00,T;");
    ASSERT_TRUE(addRow(practice[TableNo::Code], {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}}).ok());
    EXPECT_EQ(feesOf("PAY"), "0=0.00,F;PPO=0.00,F;");
}

// The PPO row's 0.004 shows as 0.00 and counts as no fee, so it takes 85.00, and its blank DEDUCT
// becomes T. Schedule 0's own 70 and F are kept, and no third row is added.
TEST_F(FeeSchedules, AnExistingRowGetsOnlyAMissingFeeAndAMissingDeductibleFlag) {
    ASSERT_TRUE(addRow(practice[TableNo::FeeDetail],
                       {{"BILL_CODE", "EXAM"}, {"FEE_CODE", "PPO"}, {"AMOUNT", "0.004"}})
                    .ok());
    ASSERT_TRUE(
        addRow(practice[TableNo::FeeDetail],
               {{"BILL_CODE", "EXAM"}, {"FEE_CODE", "0"}, {"AMOUNT", "70"}, {"DEDUCT", "F"}})
            .ok());
    ASSERT_TRUE(
        addRow(practice[TableNo::Code], {{"CODE", "EXAM"}, {"CODE_TYPE", "CH"}, {"FEE", "85"}})
            .ok());
    EXPECT_EQ(feesOf("EXAM"), "0=70.00,F;PPO=85.00,T;");
    EXPECT_EQ(rowCount(practice[TableNo::FeeDetail]), 2);
}

// With the fee schedule detail file on disk but its shared cursor closed, a new code would
// get no fee rows: it is refused, saying which file is not open.
TEST_F(FeeSchedules, ACodeWhileTheFeeDetailsAreClosedIsRefusedAndSaysSo) {
    practice.files.FeeDetail.reset();
    const db::Status stored = addRow(practice[TableNo::Code], {{"CODE", "EXAM"}, {"FEE", "85"}});
    EXPECT_FALSE(stored);
    EXPECT_NE(stored.message().find("fee schedule detail file is not open"), std::string::npos)
        << stored.message();
    // No code row is stored, which shows the refusal comes before the row is written.
    EXPECT_EQ(rowCount(practice[TableNo::Code]), 0);
}

}  // namespace
}  // namespace tolvenix::test
