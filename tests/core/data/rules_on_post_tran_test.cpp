// The bill-line rule: totals of the bill, the patient and the responsible party.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "core/data/money_field.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/rules/rules_on_post_messages.h"
#include "core/shell/messages.h"
#include "damaged_number.h"
#include "other_workstation.h"
#include "rules_on_post_fixture.h"

namespace tolvenix::test {
namespace {

// A practice with a tax rate, one code of each type, three families and two bills:
// SMITH00001 answers for herself and for SMITH00002; JONES00001 has the guarantor G00001.
class TranRule : public ::testing::Test {
protected:
    // SetUp builds the shared practice, and each ASSERT ends the test at the first row that cannot
    // be added, so no expectation ever runs on a half-built practice.
    void SetUp() override {
        ASSERT_TRUE(addRow(practice[TableNo::Firm], {{"TAX_RATE", "6.5"}}).ok());
        // There is one code for each code type, and the line cases lean on them: the PP and IP
        // codes add to payments, while CA and WO add to charges even when the amount is negative.
        for (const auto& [code, type] :
             {std::pair{"EXAM", "CH"}, {"PAY", "PP"}, {"INSP", "IP"}, {"ADJ", "CA"}, {"WO", "WO"}})
            ASSERT_TRUE(
                addRow(practice[TableNo::Code], {{"CODE", code}, {"CODE_TYPE", type}}).ok());
        ASSERT_TRUE(addPatient("SMITH00001", "S", "SMITH00001").ok());
        // SMITH00002 is of client type P with client SMITH00001, so the family totals of her lines
        // land on SMITH00001's patient row and not on a contact row.
        ASSERT_TRUE(addPatient("SMITH00002", "P", "SMITH00001").ok());
        // JONES00001 is of client type G and points at the contact G00001 added next, and that
        // contact row takes her family totals.
        ASSERT_TRUE(addPatient("JONES00001", "G", "G00001").ok());
        ASSERT_TRUE(addRow(practice[TableNo::Contact], {{"TYPE", "G"}, {"CODE", "G00001"}}).ok());
        // Both bills start with no totals, so a total the rule never touched reads back as "" and
        // one it wrote reads back as at least "0.00".
        ASSERT_TRUE(addBill("100", "SMITH00001", "S", "SMITH00001").ok());
        ASSERT_TRUE(addBill("101", "JONES00001", "G", "G00001").ok());
    }

    // The helpers return the Status instead of asserting, so the caller decides whether a failure
    // ends the test.
    db::Status addPatient(const char* code, const char* type, const char* client) {
        return addRow(practice[TableNo::Patient],
                      {{"CODE", code}, {"CLIENTTYPE", type}, {"CLIENT", client}});
    }
    db::Status addBill(const char* number, const char* patient, const char* type,
                       const char* client) {
        return addRow(practice[TableNo::Invoice], {{"INVOICE", number},
                                                   {"PATIENT", patient},
                                                   {"CLIENTTYPE", type},
                                                   {"CLIENT", client},
                                                   {"DATE", "3/1/2024"}});
    }

    // A line of bill 100 for SMITH00001 on 3/4/2024, with the given values on top.
    db::Status postLine(const Values& values) {
        // The line is appended on the shared Tran cursor, which after the post still stands on the
        // new line, so tests can read EXTENDED from it or edit it again.
        db::Cursor& tran = practice[TableNo::Tran];
        // Each step hands back its failing Status at once; the cursor may then still be in insert
        // state, which the tests clear with cancel().
        if (db::Status s = tran.append(); !s) return s;
        // The defaults are set first and the given values after them, so any field in values
        // overrides a default: {"INVOICE", "200"} replaces "100".
        if (db::Status s = setValues(tran, {{"INVOICE", "100"},
                                            {"PATIENT", "SMITH00001"},
                                            {"CLIENTTYPE", "S"},
                                            {"CLIENT", "SMITH00001"},
                                            {"DATE", "3/4/2024"},
                                            {"UNITS", "1"}});
            !s)
            return s;
        if (db::Status s = setValues(tran, values); !s) return s;
        // The post is what runs the rule, and its Status comes back unchanged so tests can check
        // ok(), kind() and message().
        return tran.post();
    }

    // Reads go to the table's file by its path and not through the shared cursor, so they do not
    // depend on where that cursor stands or on its filter; the tests treat "<missing>" as a row
    // not found and "" as an empty field.
    std::string read(int table, const char* keyField, const std::string& key, const char* field) {
        return readField(practice.path(table), keyField, key, field);
    }
    std::string patient(const std::string& code, const char* field) {
        return read(TableNo::Patient, "CODE", code, field);
    }
    std::string bill(const std::string& number, const char* field) {
        return read(TableNo::Invoice, "INVOICE", number, field);
    }
    // The guarantor is always the contact G00001, the responsible party of JONES00001 and of bill
    // 101.
    std::string guarantor(const char* field) {
        return read(TableNo::Contact, "CODE", "G00001", field);
    }

    // These are the seven tables the rule reads or writes; Lookup is needed only by the half-way
    // refusal test at the end.
    PracticeFiles practice{TableNo::Firm, TableNo::Patient, TableNo::Contact, TableNo::Invoice,
                           TableNo::Tran, TableNo::Code,    TableNo::Lookup};
    // Messages shown while posting are gathered here; a post is expected to show none unless a
    // patient, party or bill cannot be found.
    ScriptedMessages messages;
};

// Each case is one line posted onto bill 100 for SMITH00001 and the stored text expected
// afterwards, where "" means the field was never written.
struct LineCase {
    const char* name;
    Values line;
    const char* extended;  // the line as posted
    const char* billCharges;
    // Payments are kept apart from charges: every case writes one of the two and leaves the other
    // "".
    const char* billPayments;
    const char* patientCharges;  // also the family charges: SMITH00001 answers for herself
    const char* patientPayments;
    // The taxable total is "" unless the line carries TAXABLE "T".
    const char* billTaxable;
};

const LineCase kLineCases[] = {
    {"a charge", {{"CODE", "EXAM"}, {"EXTENDED", "1.375"}}, "1.38", "1.38", "", "1.38", "", ""},
    {"a patient payment",
     {{"CODE", "PAY"}, {"EXTENDED", "-50"}},
     "-50.00",
     "",
     "-50.00",
     "",
     "-50.00",
     ""},
    {"an insurance payment",
     {{"CODE", "INSP"}, {"EXTENDED", "-80.5"}},
     "-80.50",
     "",
     "-80.50",
     "",
     "-80.50",
     ""},
    {"a credit adjustment counts as a charge",
     {{"CODE", "ADJ"}, {"EXTENDED", "-10"}},
     "-10.00",
     "-10.00",
     "",
     "-10.00",
     "",
     ""},
    {"a write-off counts as a charge",
     {{"CODE", "WO"}, {"EXTENDED", "-5"}},
     "-5.00",
     "-5.00",
     "",
     "-5.00",
     "",
     ""},
    {"an unknown code with a negative amount is a payment",
     {{"CODE", "ZZZ"}, {"EXTENDED", "-0.01"}},
     "-0.01",
     "",
     "-0.01",
     "",
     "-0.01",
     ""},
    {"an amount that rounds to nothing is a charge",
     {{"CODE", "ZZZ"}, {"EXTENDED", "-0.004"}},
     "0.00",
     "0.00",
     "",
     "0.00",
     "",
     ""},
    {"the tax line leaves the bill's charges alone",
     {{"CODE", "TAX"}, {"TAXFLAG", "Y"}, {"EXTENDED", "6.5"}},
     "6.50",
     "",
     "",
     "6.50",
     "",
     ""},
    {"a negative tax line is still a charge of the patient",
     {{"CODE", "TAX"}, {"TAXFLAG", "Y"}, {"EXTENDED", "-1.2"}},
     "-1.20",
     "",
     "",
     "-1.20",
     "",
     ""},
    {"a taxable line adds to the bill's taxable amount",
     {{"CODE", "EXAM"}, {"TAXABLE", "T"}, {"EXTENDED", "100"}},
     "100.00",
     "100.00",
     "",
     "100.00",
     "",
     "100.00"},
};

// Failure output shows the case name instead of the raw bytes of the struct.
void PrintTo(const LineCase& c, std::ostream* os) {
    *os << c.name;
}

// Each case runs in a fresh fixture, so its totals start empty and hold only its own line.
class TranLineKinds : public TranRule, public ::testing::WithParamInterface<LineCase> {};

TEST_P(TranLineKinds, AddTheLineWhereItBelongs) {
    const LineCase& c = GetParam();
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(postLine(c.line).ok());
    // The cursor still stands on the posted line, so this is the rounded amount as stored.
    EXPECT_EQ(practice[TableNo::Tran].asString("EXTENDED"), c.extended);
    EXPECT_EQ(bill("100", "CHARGES"), c.billCharges);
    EXPECT_EQ(bill("100", "PAYMENTS"), c.billPayments);
    EXPECT_EQ(bill("100", "TAXABLE"), c.billTaxable);
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), c.patientCharges);
    EXPECT_EQ(patient("SMITH00001", "PAYMENTS"), c.patientPayments);
    // The family fields match the patient's own because SMITH00001 answers for herself.
    EXPECT_EQ(patient("SMITH00001", "FAMILY_FEE"), c.patientCharges);
    EXPECT_EQ(patient("SMITH00001", "FAMILY_PAY"), c.patientPayments);
    // Bill 100 and SMITH00001 are both on file, so no case may warn.
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Tests are named by index because gtest parameter names may hold only letters, digits and
// underscores; the readable name still shows through PrintTo and SCOPED_TRACE.
INSTANTIATE_TEST_SUITE_P(Lines, TranLineKinds, ::testing::ValuesIn(kLineCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// Amounts are rounded to cents by the money helper, an exact half to the even cent, on the
// real layout: the engine alone would round 1.125 to 1.13.
TEST(TranRuleRounding, AmountsAreRoundedToCentsWithTiesToEven) {
    // This practice has no code table and no firm row, so only the sign of an amount decides
    // between charge and payment.
    PracticeFiles practice({TableNo::Patient, TableNo::Invoice, TableNo::Tran});
    ASSERT_TRUE(addRow(practice[TableNo::Patient], {{"CODE", "P1"}, {"CLIENTTYPE", "S"}}).ok());
    // Each pair is the typed amount and the text stored. Ties go to the even cent: 1.125 gives
    // 1.12, 0.135 gives 0.14, 2.675 gives 2.68 and 1.005 gives 1.00. 12.3449 lies below the half
    // and drops to 12.34.
    const std::pair<const char*, const char*> cases[] = {
        {"0.125", "0.12"},  {"1.125", "1.12"},   {"80.125", "80.12"}, {"1.375", "1.38"},
        {"2.675", "2.68"},  {"1.005", "1.00"},   {"0.135", "0.14"},   {"-0.125", "-0.12"},
        {"-0.004", "0.00"}, {"12.3449", "12.34"}};
    // The stored amounts are summed rather than the typed ones, so the check below compares the
    // totals with what was written.
    double total = 0;
    for (const auto& [typed, stored] : cases) {
        // addRow appends and posts, which runs the rule, and leaves the cursor on the new line for
        // the read that follows.
        ASSERT_TRUE(addRow(practice[TableNo::Tran], {{"INVOICE", "1"},
                                                     {"PATIENT", "P1"},
                                                     {"CLIENTTYPE", "S"},
                                                     {"CLIENT", "P1"},
                                                     {"EXTENDED", typed}})
                        .ok());
        EXPECT_EQ(practice[TableNo::Tran].asString("EXTENDED"), stored) << typed;
        total += std::stod(stored);
    }
    // The totals grew by the stored amounts (no billing code: negative amounts are payments).
    db::Cursor& patient = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patient, "CODE", "P1"));
    // Negative lines went to payments and the rest to charges, so the two totals together equal
    // the sum of everything stored; 1e-9 absorbs double addition.
    EXPECT_NEAR(patient.asNumber("CHARGES") + patient.asNumber("PAYMENTS"), total, 1e-9);
    // Only -0.125 stays negative after rounding, as -0.12; -0.004 became 0.00 and went to charges.
    EXPECT_EQ(patient.asString("PAYMENTS"), "-0.12");

    // An amount the program computes is stored through the same helper.
    db::Cursor& tran = practice[TableNo::Tran];
    ASSERT_TRUE(tran.append().ok());
    ASSERT_TRUE(setValues(tran, {{"INVOICE", "1"}, {"PATIENT", "P1"}, {"CLIENT", "P1"}}).ok());
    // The product is about 1.125 and is expected to be stored as 1.12, just as the typed "1.125"
    // was.
    ASSERT_TRUE(SetMoney(tran, "EXTENDED", 0.45 * 2.5).ok());
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(tran.asString("EXTENDED"), "1.12");
}

TEST_F(TranRule, AnEditAddsOnlyTheChangeOfTheLine) {
    ASSERT_TRUE(postLine({{"CODE", "EXAM"}, {"EXTENDED", "100"}, {"UNITS", "2.5"}}).ok());
    db::Cursor& tran = practice[TableNo::Tran];
    // The posted line's INVENTORY is expected to equal its UNITS.
    EXPECT_EQ(tran.asNumber("INVENTORY"), 2.5);
    ASSERT_TRUE(tran.edit().ok());
    // Editing from 100 to 120 adds only the difference of 20, so the totals reach 120.00 and not
    // 220.00.
    ASSERT_TRUE(setValues(tran, {{"EXTENDED", "120"}}).ok());
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), "120.00");
    EXPECT_EQ(bill("100", "CHARGES"), "120.00");
    // The balance is the charges with no payments, 120.00, which shows the rules of the bill and
    // the patient ran after the totals changed.
    EXPECT_EQ(bill("100", "BALANCE"), "120.00") << "the bill's own rule ran";
    EXPECT_EQ(patient("SMITH00001", "BALANCE"), "120.00") << "the patient's own rule ran";

    // A line that becomes a taxable payment moves between the totals.
    ASSERT_TRUE(tran.edit().ok());
    // The old charge of 120 comes out of charges and leaves "0.00" there, not "", while -30 enters
    // payments, the taxable total and the family payments.
    ASSERT_TRUE(setValues(tran, {{"CODE", "PAY"}, {"EXTENDED", "-30"}, {"TAXABLE", "T"}}).ok());
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(bill("100", "CHARGES"), "0.00");
    EXPECT_EQ(bill("100", "PAYMENTS"), "-30.00");
    EXPECT_EQ(bill("100", "TAXABLE"), "-30.00");
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), "0.00");
    EXPECT_EQ(patient("SMITH00001", "PAYMENTS"), "-30.00");
    EXPECT_EQ(patient("SMITH00001", "FAMILY_PAY"), "-30.00");

    // A line moved to another bill and family leaves the first and joins the second.
    ASSERT_TRUE(tran.edit().ok());
    // The line changes bill, patient and party at once: -30 comes out of bill 100 and SMITH00001's
    // family and goes into bill 101 and the contact G00001.
    ASSERT_TRUE(setValues(tran, {{"INVOICE", "101"},
                                 {"PATIENT", "JONES00001"},
                                 {"CLIENTTYPE", "G"},
                                 {"CLIENT", "G00001"}})
                    .ok());
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(bill("100", "PAYMENTS"), "0.00");
    EXPECT_EQ(patient("SMITH00001", "FAMILY_PAY"), "0.00");
    EXPECT_EQ(bill("101", "PAYMENTS"), "-30.00");
    EXPECT_EQ(guarantor("FAMILY_PAY"), "-30.00");
}

TEST_F(TranRule, WhileLinesAreAddedInFullAnEditAddsTheWholeLine) {
    ASSERT_TRUE(postLine({{"CODE", "EXAM"}, {"EXTENDED", "100"}}).ok());
    db::Cursor& tran = practice[TableNo::Tran];
    // While inFull is in scope, an edit adds the whole line again, so posting it unchanged takes
    // 100 to 200.
    const TranLinesAddedInFull inFull;
    ASSERT_TRUE(tran.edit().ok());
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), "200.00");
    EXPECT_EQ(bill("100", "CHARGES"), "200.00");
}

TEST_F(TranRule, ResponsiblePartiesGetTheFamilyTotals) {
    ASSERT_TRUE(
        postLine(
            {{"PATIENT", "SMITH00002"}, {"CLIENTTYPE", "P"}, {"CODE", "EXAM"}, {"EXTENDED", "40"}})
            .ok());
    EXPECT_EQ(patient("SMITH00002", "CHARGES"), "40.00");
    // SMITH00002 does not answer for herself, so her own family fields stay "". The family totals
    // go to SMITH00001, whose own CHARGES stay "".
    EXPECT_EQ(patient("SMITH00002", "FAMILY_FEE"), "");
    EXPECT_EQ(patient("SMITH00001", "FAMILY_FEE"), "40.00");
    // The family balance is family charges plus family payments, here 40 with none paid.
    EXPECT_EQ(patient("SMITH00001", "FAMILY_BAL"), "40.00");
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), "");

    // The payment lands on JONES00001's PAYMENTS and, because her client type is G, on the
    // contact's FAMILY_PAY, which makes FAMILY_BAL -15.
    ASSERT_TRUE(postLine({{"INVOICE", "101"},
                          {"PATIENT", "JONES00001"},
                          {"CLIENTTYPE", "G"},
                          {"CLIENT", "G00001"},
                          {"CODE", "PAY"},
                          {"EXTENDED", "-15"}})
                    .ok());
    EXPECT_EQ(patient("JONES00001", "PAYMENTS"), "-15.00");
    EXPECT_EQ(patient("JONES00001", "FAMILY_PAY"), "");
    EXPECT_EQ(guarantor("FAMILY_PAY"), "-15.00");
    EXPECT_EQ(guarantor("FAMILY_BAL"), "-15.00");
    EXPECT_EQ(bill("101", "PAYMENTS"), "-15.00");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(TranRule, ALineOfANewBillNumberCreatesTheBill) {
    // Bill 200 does not exist, so posting the line makes the bill from the line's patient, party
    // and date.
    ASSERT_TRUE(postLine({{"INVOICE", "200"},
                          {"PATIENT", "JONES00001"},
                          {"CLIENTTYPE", "G"},
                          {"CLIENT", "G00001"},
                          {"DATE", "3/9/2024"},
                          {"CODE", "EXAM"},
                          {"EXTENDED", "75"}})
                    .ok());
    EXPECT_EQ(bill("200", "CLIENT"), "G00001");
    EXPECT_EQ(bill("200", "CLIENTTYPE"), "G");
    EXPECT_EQ(bill("200", "PATIENT"), "JONES00001");
    // The date typed as 3/9/2024 is stored as YYYYMMDD.
    EXPECT_EQ(bill("200", "DATE"), "20240309");
    // The bill takes the firm's tax rate of 6.5, stored with five decimals.
    EXPECT_EQ(bill("200", "TAX_RATE"), "6.50000");
    EXPECT_EQ(bill("200", "CHARGES"), "75.00");
    EXPECT_EQ(bill("200", "BALANCE"), "75.00");
    // Adding the bill is expected to leave the shared invoice cursor on its INVOICE index.
    EXPECT_EQ(practice[TableNo::Invoice].indexName(), "INVOICE");
}

// The practice's tax rate goes onto a bill a line makes: a rate whose bytes are not a number
// stops the line's post with the field named, never a bill taxed at 0 (nor any total moved).
TEST_F(TranRule, ATaxRateThatIsNoNumberMakesNoBill) {
    // The firm row's TAX_RATE is damaged on disk, and the refresh makes the shared firm cursor see
    // the damaged bytes.
    DamageNumber(practice.path(TableNo::Firm), "NAME", "", "TAX_RATE");
    ASSERT_TRUE(practice[TableNo::Firm].refresh().ok());
    // The two totals are joined into one snapshot, so a change to either one fails the comparison
    // at the end.
    const std::string before = patient("JONES00001", "CHARGES") + guarantor("FAMILY_FEE");
    const db::Status s = postLine({{"INVOICE", "200"},
                                   {"PATIENT", "JONES00001"},
                                   {"CLIENTTYPE", "G"},
                                   {"CLIENT", "G00001"},
                                   {"CODE", "EXAM"},
                                   {"EXTENDED", "75"}});
    EXPECT_FALSE(s.ok());
    EXPECT_NE(s.message().find("does not hold a number"), std::string::npos) << s.message();
    EXPECT_NE(s.message().find("TAX_RATE"), std::string::npos) << s.message();
    // The failed post leaves the line pending; cancel drops it so the fixture ends clean.
    practice[TableNo::Tran].cancel();
    EXPECT_EQ(bill("200", "INVOICE"), "<missing>");
    EXPECT_EQ(patient("JONES00001", "CHARGES") + guarantor("FAMILY_FEE"), before);
}

TEST_F(TranRule, TheBillTakesTheResponsiblePartyOfItsLine) {
    // The line names NEWPARTY, a party that is not on file, and bill 100 is expected to take it as
    // its client anyway.
    ASSERT_TRUE(
        postLine({{"CLIENT", "NEWPARTY"}, {"CLIENTTYPE", "G"}, {"CODE", "EXAM"}, {"EXTENDED", "1"}})
            .ok());
    EXPECT_EQ(bill("100", "CLIENT"), "NEWPARTY");
}

TEST_F(TranRule, VisitAndPaymentDatesMoveOnlyOutward) {
    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patients, "CODE", "SMITH00001"));
    ASSERT_TRUE(patients.edit().ok());
    // The visit and payment dates all start on 3/5, so lines dated 3/2 fall before them and lines
    // dated 3/7 and 3/9 fall after.
    ASSERT_TRUE(setValues(patients, {{"FIRST_DATE", "3/5/2024"},
                                     {"LAST_DATE", "3/5/2024"},
                                     {"LAST_PDATE", "3/5/2024"},
                                     {"LAST_PMT", "-20"}})
                    .ok());
    ASSERT_TRUE(patients.post().ok());

    // A payment dated 3/2 adds to PAYMENTS but is older than LAST_PDATE, so LAST_PDATE and
    // LAST_PMT keep 3/5 and -20.00.
    ASSERT_TRUE(postLine({{"DATE", "3/2/2024"}, {"CODE", "PAY"}, {"EXTENDED", "-50"}}).ok());
    EXPECT_EQ(patient("SMITH00001", "PAYMENTS"), "-50.00");
    EXPECT_EQ(patient("SMITH00001", "LAST_PDATE"), "20240305");
    EXPECT_EQ(patient("SMITH00001", "LAST_PMT"), "-20.00");
    // A payment dated 3/7 is newer, so both the date and the amount are replaced.
    ASSERT_TRUE(postLine({{"DATE", "3/7/2024"}, {"CODE", "PAY"}, {"EXTENDED", "-30"}}).ok());
    EXPECT_EQ(patient("SMITH00001", "LAST_PDATE"), "20240307");
    EXPECT_EQ(patient("SMITH00001", "LAST_PMT"), "-30.00");

    // A charge dated 3/2 moves FIRST_DATE earlier and leaves LAST_DATE at 3/5; the charge dated
    // 3/9 then moves only LAST_DATE.
    ASSERT_TRUE(postLine({{"DATE", "3/2/2024"}, {"CODE", "EXAM"}, {"EXTENDED", "10"}}).ok());
    EXPECT_EQ(patient("SMITH00001", "FIRST_DATE"), "20240302");
    EXPECT_EQ(patient("SMITH00001", "LAST_DATE"), "20240305");
    ASSERT_TRUE(postLine({{"DATE", "3/9/2024"}, {"CODE", "EXAM"}, {"EXTENDED", "10"}}).ok());
    EXPECT_EQ(patient("SMITH00001", "FIRST_DATE"), "20240302");
    EXPECT_EQ(patient("SMITH00001", "LAST_DATE"), "20240309");
}

// With a table the totals need on disk but its shared cursor closed (not opened again after a
// run), a line would miss a total or take a payment for a charge: it is refused, saying which
// file is not open, and nothing is written.
TEST_F(TranRule, WhileATableTheTotalsNeedIsClosedALineIsRefusedAndSaysSo) {
    TFileForm& files = practice.files;
    for (std::unique_ptr<db::Cursor>* closed :
         {&files.Patient, &files.Invoice, &files.Code, &files.Contact, &files.Firm}) {
        // The trace names the round by the table's file base name, so a failure tells which closed
        // table caused it.
        const std::string name = QFileInfo(QString::fromStdString((*closed)->table().path()))
                                     .completeBaseName()
                                     .toStdString();
        SCOPED_TRACE(name);
        // The line count and the patient's payments are taken before each round so the round can
        // show nothing was written.
        const int lines = rowCount(practice[TableNo::Tran]);
        const std::string paid = patient("SMITH00001", "PAYMENTS");
        // Moving the pointer out leaves the shared slot empty, which the post has to report as a
        // file that is not open; kept holds the cursor so it can be put back.
        std::unique_ptr<db::Cursor> kept = std::move(*closed);
        const db::Status posted =
            postLine({{"INVOICE", "300"}, {"CODE", "PAY"}, {"EXTENDED", "-2.675"}, {"UNITS", "3"}});
        EXPECT_FALSE(posted);
        EXPECT_NE(posted.message().find("file is not open"), std::string::npos) << posted.message();
        // The pending line is cancelled before the cursor is put back, so the next round starts
        // with nothing in insert state.
        practice[TableNo::Tran].cancel();
        *closed = std::move(kept);
        // Nothing was written: no new line, no bill 300 and no change to the payments.
        EXPECT_EQ(rowCount(practice[TableNo::Tran]), lines);
        EXPECT_EQ(bill("300", "INVOICE"), "<missing>");
        EXPECT_EQ(patient("SMITH00001", "PAYMENTS"), paid);
    }
}

// Parties that cannot be found: the line posts, their totals are left out, nothing lands on
// whichever row a shared cursor happened to stand on, and the caller hears of it.
TEST_F(TranRule, APatientNotOnFileChangesNoPatient) {
    // The shared patient cursor is placed on a real row first, so a rule that wrote through it
    // without finding NOBODY would change SMITH00002, which the loop below checks.
    ASSERT_TRUE(moveTo(practice[TableNo::Patient], "CODE", "SMITH00002"));
    ASSERT_TRUE(postLine({{"INVOICE", "300"},
                          {"PATIENT", "NOBODY"},
                          {"CLIENT", "NOBODY"},
                          {"CODE", "EXAM"},
                          {"EXTENDED", "10"}})
                    .ok());
    for (const char* code : {"SMITH00001", "SMITH00002", "JONES00001"}) {
        EXPECT_EQ(patient(code, "CHARGES"), "") << code;
        EXPECT_EQ(patient(code, "FAMILY_FEE"), "") << code;
    }
    // The unknown patient does not stop the bill: bill 300 is made and takes the charge.
    EXPECT_EQ(bill("300", "CHARGES"), "10.00");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), TranPatientNotOnFileText.arg("NOBODY", "300"));
    // Exactly one message, and it is a warning rather than an error, because the post still
    // succeeded.
    EXPECT_EQ(messages.shown().first().kind, MessageKind::Warning);
}

TEST_F(TranRule, AResponsiblePartyNotOnFileChangesNoFamily) {
    ASSERT_TRUE(postLine({{"INVOICE", "101"},
                          {"PATIENT", "JONES00001"},
                          {"CLIENTTYPE", "G"},
                          {"CLIENT", "G404"},
                          {"CODE", "EXAM"},
                          {"EXTENDED", "10"}})
                    .ok());
    // The patient's own charges still count; only the family total for the unknown party G404 is
    // left out.
    EXPECT_EQ(patient("JONES00001", "CHARGES"), "10.00");
    EXPECT_EQ(guarantor("FAMILY_FEE"), "");
    EXPECT_EQ(messages.lastText(), TranPartyNotOnFileText.arg("G404", "101"));

    // Messages are cleared so the next lastText comes from the second post only.
    messages.clear();
    // SMITH00002 is of type P, so her party must be a patient; NOBODY is none, so no family row
    // moves, and the message names bill 100, the default from postLine.
    ASSERT_TRUE(postLine({{"PATIENT", "SMITH00002"},
                          {"CLIENTTYPE", "P"},
                          {"CLIENT", "NOBODY"},
                          {"CODE", "EXAM"},
                          {"EXTENDED", "10"}})
                    .ok());
    EXPECT_EQ(patient("SMITH00002", "CHARGES"), "10.00");
    EXPECT_EQ(patient("SMITH00002", "FAMILY_FEE"), "");
    EXPECT_EQ(patient("SMITH00001", "FAMILY_FEE"), "");
    EXPECT_EQ(messages.lastText(), TranPartyNotOnFileText.arg("NOBODY", "100"));
}

TEST_F(TranRule, RowsHiddenFromTheSharedCursorsCountAsNotOnFile) {
    // The template patient "0" is hidden by the shared patient filter.
    ASSERT_TRUE(practice[TableNo::Patient].clearFilter().ok());
    ASSERT_TRUE(addPatient("0", "S", "0").ok());
    ASSERT_TRUE(practice[TableNo::Patient].setFilter("CODE <> '0'").ok());
    ASSERT_TRUE(postLine({{"INVOICE", "300"},
                          {"PATIENT", "0"},
                          {"CLIENT", "0"},
                          {"CODE", "EXAM"},
                          {"EXTENDED", "5"}})
                    .ok());
    // The hidden patient row exists on disk but got no charges, and the post warned about it as if
    // it were not on file.
    EXPECT_EQ(patient("0", "CHARGES"), "");
    EXPECT_EQ(messages.lastText(), TranPatientNotOnFileText.arg("0", "300"));

    // A bill hidden by a filter is neither changed nor made a second time.
    messages.clear();
    // With bill 100 filtered out, the rule must neither find it nor add a second bill 100.
    ASSERT_TRUE(practice[TableNo::Invoice].setFilter("INVOICE <> 100").ok());
    ASSERT_TRUE(postLine({{"CODE", "EXAM"}, {"EXTENDED", "7"}}).ok());
    // A separate read-only cursor counts rows without the shared filter: 100, 101 and 300 from the
    // first post make three.
    auto bills = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::ReadOnly);
    ASSERT_TRUE(bills.ok());
    EXPECT_EQ(rowCount(**bills), 3);
    // Bill 100 stays untouched while the patient still takes the 7.00.
    EXPECT_EQ(bill("100", "CHARGES"), "");
    EXPECT_EQ(patient("SMITH00001", "CHARGES"), "7.00");
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), TranBillNotOnFileText.arg("100"));
}

TEST_F(TranRule, ARowHeldOnAnotherWorkstationStopsThePostBeforeAnythingChanges) {
    const Values line = {{"INVOICE", "101"},   {"PATIENT", "JONES00001"}, {"CLIENTTYPE", "G"},
                         {"CLIENT", "G00001"}, {"CODE", "EXAM"},          {"EXTENDED", "25"}};
    // These are the record numbers of the three rows this line has to change, one held per round.
    const std::pair<int, uint32_t> heldRows[] = {
        {TableNo::Patient, recordOf(practice.path(TableNo::Patient), "CODE", "JONES00001")},
        {TableNo::Invoice, recordOf(practice.path(TableNo::Invoice), "INVOICE", "101")},
        {TableNo::Contact, recordOf(practice.path(TableNo::Contact), "CODE", "G00001")},
    };
    OtherWorkstation other;
    db::Cursor& tran = practice[TableNo::Tran];
    for (const auto& [table, recno] : heldRows) {
        SCOPED_TRACE(TableInfo(table)->component);
        // A record number of 0 would make hold take the header lock, as the later tests use it,
        // instead of the row.
        ASSERT_NE(recno, 0u);
        ASSERT_TRUE(other.hold(practice.path(table), recno));
        // Any one held row is expected to stop the post with Locked before any total is written.
        EXPECT_EQ(postLine(line).kind(), db::ErrorKind::Locked);
        // The cursor stays in insert state, and cancel clears it before the next round.
        EXPECT_EQ(tran.state(), db::CursorState::Insert) << "the line itself is not written";
        tran.cancel();
        // All three totals are still "", so no row was changed before the lock was found.
        EXPECT_EQ(patient("JONES00001", "CHARGES"), "");
        EXPECT_EQ(bill("101", "CHARGES"), "");
        EXPECT_EQ(guarantor("FAMILY_FEE"), "");
        other.releaseAll();
    }
    // No round wrote the line, so the Tran table is still empty.
    EXPECT_EQ(rowCount(tran), 0);
    // Once every hold is released, the same line posts and each total takes the 25.
    ASSERT_TRUE(postLine(line).ok());
    EXPECT_EQ(patient("JONES00001", "CHARGES"), "25.00");
    EXPECT_EQ(bill("101", "CHARGES"), "25.00");
    EXPECT_EQ(guarantor("FAMILY_FEE"), "25.00");
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Another workstation's append holds the line table's header past the wait: the line is not
// written, so the totals the rule had added come out again and the bill it made goes away.
TEST_F(TranRule, ALineThatCannotBeWrittenLeavesNoTotalsBehind) {
    const Values first = {{"INVOICE", "101"},   {"PATIENT", "JONES00001"}, {"CLIENTTYPE", "G"},
                          {"CLIENT", "G00001"}, {"CODE", "EXAM"},          {"EXTENDED", "25"}};
    // The first line puts 25 on bill 101 and on the guarantor, the state the failed post must
    // leave untouched.
    ASSERT_TRUE(postLine(first).ok());
    Values newBill = first;
    // Index 0 is the INVOICE entry of first; DATE and EXTENDED are pushed after the copied 25, and
    // the results below show that 75 is the amount posted.
    newBill[0] = {"INVOICE", "200"};
    newBill.push_back({"DATE", "3/9/2024"});
    newBill.push_back({"EXTENDED", "75"});

    OtherWorkstation other;
    // The Tran header is held, so the rule can run but the line itself cannot be appended.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Tran), 0));  // 0: the header lock
    EXPECT_EQ(postLine(newBill).kind(), db::ErrorKind::Locked);
    db::Cursor& tran = practice[TableNo::Tran];
    // The line stays pending so the same post can be tried again.
    EXPECT_EQ(tran.state(), db::CursorState::Insert);
    // Every total written for this line came out again, and bill 200 was removed: the state is
    // that of the first line alone, with LAST_DATE still 3/4.
    EXPECT_EQ(bill("200", "CHARGES"), "<missing>");
    EXPECT_EQ(patient("JONES00001", "CHARGES"), "25.00");
    EXPECT_EQ(patient("JONES00001", "LAST_DATE"), "20240304");
    EXPECT_EQ(guarantor("FAMILY_FEE"), "25.00");
    EXPECT_EQ(guarantor("FAMILY_BAL"), "25.00");
    EXPECT_TRUE(messages.shown().isEmpty());

    other.releaseAll();
    // Retrying the same pending post after the release succeeds: 25 plus 75 gives 100.00,
    // LAST_DATE moves to 3/9 and there are two lines.
    ASSERT_TRUE(tran.post().ok());
    EXPECT_EQ(bill("200", "CHARGES"), "75.00");
    EXPECT_EQ(patient("JONES00001", "CHARGES"), "100.00");
    EXPECT_EQ(patient("JONES00001", "LAST_DATE"), "20240309");
    EXPECT_EQ(guarantor("FAMILY_FEE"), "100.00");
    EXPECT_EQ(rowCount(tran), 2);
}

// The patient's own rule is refused after the line's new bill was already written (the zip list
// it would learn from cannot take a row): the bill goes again and nothing else changed.
TEST_F(TranRule, ARowRefusedHalfWayTakesBackTheRowsAlreadyWritten) {
    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patients, "CODE", "JONES00001"));
    ASSERT_TRUE(patients.edit().ok());
    // The patient gets a ZIP and a city, and the ZIP's lookup row is then deleted, so the
    // patient's own rule has a lookup row to add on the next post.
    ASSERT_TRUE(setValues(patients, {{"ZIP", "12345"}, {"CITY", "SPRINGFIELD"}}).ok());
    ASSERT_TRUE(patients.post().ok());
    db::Cursor& lookup = practice[TableNo::Lookup];
    ASSERT_TRUE(moveTo(lookup, "CODE", "12345"));
    ASSERT_TRUE(lookup.deleteRecord().ok());

    OtherWorkstation other;
    // Holding the lookup header makes that add fail, after bill 200 was already written.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Lookup), 0));  // 0: the header lock
    EXPECT_EQ(postLine({{"INVOICE", "200"},
                        {"PATIENT", "JONES00001"},
                        {"CLIENTTYPE", "G"},
                        {"CLIENT", "G00001"},
                        {"CODE", "EXAM"},
                        {"EXTENDED", "75"}})
                  .kind(),
              db::ErrorKind::Locked);
    // The bill made earlier in the same post is gone, and the totals of the patient and the
    // guarantor never moved.
    EXPECT_EQ(bill("200", "CHARGES"), "<missing>");
    EXPECT_EQ(patient("JONES00001", "CHARGES"), "");
    EXPECT_EQ(guarantor("FAMILY_FEE"), "");
    EXPECT_TRUE(messages.shown().isEmpty());
    // The refused line is still pending and is cancelled so the test ends with nothing in insert
    // state.
    practice[TableNo::Tran].cancel();
}

}  // namespace
}  // namespace tolvenix::test
