/*
 * Tests for the invoice rules in rules_on_post. A parameterised suite builds one bill row per
 * StatusCase: it sets the two parties, then the case's fields, calls UpdateInvoiceStatus directly
 * and compares each expected field as text. A second test shows the same rule runs by itself on
 * every post of the shared invoice cursor and refuses a cursor with no row being edited. The
 * CopyInsuranceFields tests check which patient fields reach a bill, and that a claim-form field
 * missing from either table gives NotFound.
 */
#include <gtest/gtest.h>

#include "core/data/invoice_status.h"
#include "core/data/rules/rules_on_post.h"
#include "rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// One row recomputation: bill holds the fields typed on top of kParties, and only the fields
// listed in expected are checked, so any other field may hold anything.
struct StatusCase {
    const char* name;
    Values bill;
    Values expected;  // field and its text after the rule (asString)
};

// Every case starts from these parties, which is why a bill aged against the patient reads
// AGING_CODE GUAR1 and AGING_SUB PAT1.
const Values kParties = {{"PATIENT", "PAT1"}, {"CLIENT", "GUAR1"}};

// Payments are stored as negatives, so the first case gives 100 + 6.25 + (-50) = 56.25. In the
// second, 10 + (-10) = 0.00 clears the aging fields but keeps AGING_INS 2. Insurer 1 billed and
// unpaid comes first (I, 1, DELTA); once insurer 1 has paid, the billed patient comes before
// insurer 2 and AGING_INS is blanked. A claim date means the claim is not pending unless a
// resubmission is flagged. An insurer without a code has its BILL and RESUB flags forced to F.
const StatusCase kStatusCases[] = {
    {"balance is charges plus tax plus payments",
     {{"CHARGES", "100"}, {"TAX", "6.25"}, {"PAYMENTS", "-50"}},
     {{"BALANCE", "56.25"},
      {"PENDING", "N"},
      {"AGING_TYPE", "P"},
      {"AGING_CODE", "GUAR1"},
      {"AGING_SUB", "PAT1"}}},
    {"a settled bill is aged against nobody but keeps its insurer number",
     {{"CHARGES", "10"},
      {"PAYMENTS", "-10"},
      {"AGING_TYPE", "I"},
      {"AGING_INS", "2"},
      {"AGING_CODE", "INSCO"},
      {"AGING_SUB", "PAT1"}},
     {{"BALANCE", "0.00"},
      {"AGING_TYPE", ""},
      {"AGING_CODE", ""},
      {"AGING_SUB", ""},
      {"AGING_INS", "2"}}},
    {"insurer 1 billed and unpaid comes before the patient",
     {{"CHARGES", "80"}, {"BILL_PAT", "T"}, {"INS1_BILL", "T"}, {"INS1_CODE", "DELTA"}},
     {{"PENDING", "Y"},
      {"AGING_TYPE", "I"},
      {"AGING_INS", "1"},
      {"AGING_CODE", "DELTA"},
      {"AGING_SUB", "PAT1"}}},
    {"bill patient comes before insurer 2",
     {{"CHARGES", "80"},
      {"BILL_PAT", "T"},
      {"INS1_BILL", "T"},
      {"INS1_PAID", "T"},
      {"INS1_CODE", "DELTA"},
      {"INS2_BILL", "T"},
      {"INS2_CODE", "AETNA"},
      {"AGING_INS", "1"}},
     {{"PENDING", "Y"}, {"AGING_TYPE", "P"}, {"AGING_INS", ""}, {"AGING_CODE", "GUAR1"}}},
    {"a claim already sent is not pending",
     {{"CHARGES", "80"}, {"INS2_BILL", "T"}, {"INS2_CODE", "AETNA"}, {"INS2_DATE", "3/1/2024"}},
     {{"PENDING", "N"}, {"AGING_TYPE", "I"}, {"AGING_INS", "2"}, {"AGING_CODE", "AETNA"}}},
    {"an insurer without a code loses its claim flags and leaves nothing pending",
     {{"CHARGES", "80"}, {"INS2_BILL", "T"}, {"INS2_RESUB", "T"}},
     {{"PENDING", "N"},
      {"INS2_BILL", "F"},
      {"INS2_RESUB", "F"},
      {"AGING_TYPE", "P"},
      {"AGING_CODE", "GUAR1"}}},
    {"a resubmission is pending and insurer 3 ages last",
     {{"CHARGES", "80"},
      {"INS3_BILL", "T"},
      {"INS3_RESUB", "T"},
      {"INS3_CODE", "CIGNA"},
      {"INS3_DATE", "3/1/2024"}},
     {{"PENDING", "Y"},
      {"INS3_RESUB", "T"},
      {"AGING_TYPE", "I"},
      {"AGING_INS", "3"},
      {"AGING_CODE", "CIGNA"}}},
    {"medical flags follow the insurance types",
     {{"INS1_TYPE", "1"}, {"INS2_TYPE", "0"}, {"INS3_TYPE", "A"}},
     {{"INS1_MED", "T"}, {"INS2_MED", "F"}, {"INS3_MED", "F"}}},
};

// gtest finds this overload by argument-dependent lookup, so a failing parameter is shown by its
// name instead of as raw bytes.
void PrintTo(const StatusCase& c, std::ostream* os) {
    *os << c.name;
}

class InvoiceStatus : public ::testing::TestWithParam<StatusCase> {};

// The kParties values go in before the case's own values, so a case could override a party. The
// rule is called on the appended row without posting, so the checks read the unposted buffer.
TEST_P(InvoiceStatus, RecomputesTheBillRow) {
    SCOPED_TRACE(GetParam().name);
    PracticeFiles practice({TableNo::Invoice});
    db::Cursor& bill = practice[TableNo::Invoice];
    ASSERT_TRUE(bill.append().ok());
    ASSERT_TRUE(setValues(bill, kParties).ok());
    ASSERT_TRUE(setValues(bill, GetParam().bill).ok());
    ASSERT_TRUE(UpdateInvoiceStatus(bill).ok());
    for (const auto& [field, text] : GetParam().expected)
        EXPECT_EQ(bill.asString(field), text.toStdString()) << field;
}

// Test names may only hold letters, digits and underscores, and the case names have spaces, so
// each instance is named from its index (Case0, Case1, …). The readable name reaches the output
// through PrintTo and SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Cases, InvoiceStatus, ::testing::ValuesIn(kStatusCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Called before any append or edit, the rule returns Invalid. After that, addRow's post runs it
// without a direct call: 12.5 + (-2.5) gives BALANCE 10 with nothing pending. Paying -12.5 in a
// later edit brings the balance to 0 on the next post.
TEST(InvoiceStatusRule, RunsOnEveryPostOfTheSharedBillsAndNeedsARowInEdit) {
    PracticeFiles practice({TableNo::Invoice});
    db::Cursor& bill = practice[TableNo::Invoice];
    EXPECT_EQ(UpdateInvoiceStatus(bill).kind(), db::ErrorKind::Invalid);
    ASSERT_TRUE(addRow(bill, {{"INVOICE", "7"}, {"CHARGES", "12.5"}, {"PAYMENTS", "-2.5"}}).ok());
    EXPECT_EQ(bill.asNumber("BALANCE"), 10.0);
    EXPECT_EQ(bill.asString("PENDING"), "N");
    ASSERT_TRUE(bill.edit().ok());
    ASSERT_TRUE(setValues(bill, {{"PAYMENTS", "-12.5"}}).ok());
    ASSERT_TRUE(bill.post().ok());
    EXPECT_EQ(bill.asNumber("BALANCE"), 0.0);
}

// The patient also carries CHARGES 99, and the bill starts with another PATIENT, an old INS3_CODE
// and insurer 1 paid flags. This is meant to show exactly which fields the copy touches.
TEST(CopyInsuranceFieldsTest, CopiesTheInsuranceBlocksAndClaimFormFieldsOnly) {
    PracticeFiles practice({TableNo::Patient, TableNo::Invoice});
    db::Cursor& patient = practice[TableNo::Patient];
    ASSERT_TRUE(addRow(patient, {{"CODE", "PAT1"},
                                 {"INS1_CODE", "DELTA"},
                                 {"INS1_ID", "X-123"},
                                 {"INS1_DED", "50"},
                                 {"INS1_MED", "T"},
                                 {"INS2_NAME", "Second plan"},
                                 {"RADIOGRPHS", "T"},
                                 {"RADIO_NO", "3"},
                                 {"PROS_DATE", "2/29/2024"},
                                 {"ORTHO_MOS", "12"},
                                 {"LOCATION", "O"},
                                 {"CHARGES", "99"}})
                    .ok());
    db::Cursor& bill = practice[TableNo::Invoice];
    ASSERT_TRUE(bill.append().ok());
    ASSERT_TRUE(setValues(bill, {{"PATIENT", "OTHER"},
                                 {"INS3_CODE", "OLD"},
                                 {"INS1_PAID", "T"},
                                 {"INS1_DATE", "1/2/2024"}})
                    .ok());
    // The copy goes from the patient row (second argument) into the bill row being appended (first
    // argument).
    ASSERT_TRUE(CopyInsuranceFields(bill, patient).ok());
    EXPECT_EQ(bill.asString("INS1_CODE"), "DELTA");
    EXPECT_EQ(bill.asString("INS1_ID"), "X-123");
    EXPECT_EQ(bill.asNumber("INS1_DED"), 50.0);
    EXPECT_TRUE(bill.asBool("INS1_MED"));
    EXPECT_EQ(bill.asString("INS2_NAME"), "Second plan");
    // The patient's INS3_CODE is blank, yet it overwrites OLD. Blank source values are copied like
    // any other value.
    EXPECT_EQ(bill.asString("INS3_CODE"), "") << "a blank insurer replaces the old one";
    EXPECT_TRUE(bill.asBool("RADIOGRPHS"));
    EXPECT_EQ(bill.asNumber("RADIO_NO"), 3.0);
    EXPECT_EQ(bill.asDate("PROS_DATE"), db::julianDay(2024, 2, 29));
    EXPECT_EQ(bill.asNumber("ORTHO_MOS"), 12.0);
    EXPECT_EQ(bill.asString("LOCATION"), "O");
    // Fields the patient does not have, or that are not insurance or claim-form fields, stay.
    EXPECT_TRUE(bill.asBool("INS1_PAID"));
    EXPECT_EQ(bill.asDate("INS1_DATE"), db::julianDay(2024, 1, 2));
    EXPECT_EQ(bill.asString("PATIENT"), "OTHER");
    EXPECT_TRUE(bill.isBlank("CHARGES"));
}

// The bill table has only INS1_CODE and RADIOGRPHS, so the copy meets claim-form fields the bill
// lacks and must report NotFound.
TEST(CopyInsuranceFieldsTest, AClaimFormFieldMissingFromEitherRowIsAnError) {
    db::testing::TempDir dir;
    const std::string path = dir.path("short.dbf");
    ASSERT_TRUE(
        db::createTable(path, *db::parseFieldList("INS1_CODE,Char,10;RADIOGRPHS,Logical;")).ok());
    PracticeFiles practice({TableNo::Patient});
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P"}, {"INS1_CODE", "DELTA"}}).ok());
    auto bill = db::Cursor::open(path, db::AccessMode::Shared);
    ASSERT_TRUE(bill.ok());
    ASSERT_TRUE((*bill)->append().ok());
    EXPECT_EQ(CopyInsuranceFields(**bill, practice[TableNo::Patient]).kind(),
              db::ErrorKind::NotFound);
}

}  // namespace
}  // namespace tolvenix::test
