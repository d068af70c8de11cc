// The responsible-party change: re-pointed rows, moved family totals, rows held elsewhere.
#include <gtest/gtest.h>

#include <set>

#include "core/other_workstation.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "patients/records/party_change.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Fixture in which patients 1 and 10 both answer to guarantor GUAR, each with bills and rows in
// every file the change rewrites.
class PartyChange : public PatientsPractice {
protected:
    void SetUp() override {
        // The guarantor's family totals equal the two bills below: 80 charges + 5 tax + 15 charges
        // = 100 fee, -30 paid, 70 owed. Later tests subtract one patient's share from these.
        add(TableNo::Contact, {{"CODE", "GUAR"},
                               {"TYPE", "G"},
                               {"FAMILY_FEE", "100"},
                               {"FAMILY_PAY", "-30"},
                               {"FAMILY_BAL", "70"}});
        add(TableNo::Patient, {{"CODE", "1"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
        add(TableNo::Patient, {{"CODE", "10"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
        add(TableNo::Invoice, {{"INVOICE", "1"},
                               {"PATIENT", "1"},
                               {"CLIENTTYPE", "G"},
                               {"CLIENT", "GUAR"},
                               {"CHARGES", "80"},
                               {"TAX", "5"},
                               {"PAYMENTS", "-30"}});
        add(TableNo::Invoice, {{"INVOICE", "2"},
                               {"PATIENT", "10"},
                               {"CLIENTTYPE", "G"},
                               {"CLIENT", "GUAR"},
                               {"CHARGES", "15"}});
        // Tran is listed twice, so each of patients 1 and 10 gets two transaction rows plus one
        // appointment, task and reminder, all naming G GUAR. This lets the tests see whether
        // patient 10's rows stay put while patient 1's move.
        for (int table :
             {TableNo::Tran, TableNo::Tran, TableNo::Appt, TableNo::Task, TableNo::Recall})
            for (const char* patient : {"1", "10"})
                add(table, {{"PATIENT", patient}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    }
    // The patient window's row of the patient, in edit with `values` (and a last name, which
    // every stored patient has).
    std::unique_ptr<db::Cursor> editPatient(const char* code, const Values& values) {
        // The last name is set before `values`, so a test can still override it.
        auto row = own(TableNo::Patient, "CODE");
        EXPECT_TRUE(moveTo(*row, "CODE", code));
        EXPECT_TRUE(row->edit().ok());
        EXPECT_TRUE(setValues(*row, {{"LASTNAME", "Doe"}}).ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
    // CLIENTTYPE + CLIENT of every row of the patient in the five files.
    std::set<std::string> parties(const char* patient) {
        // A set collapses duplicates, so a patient whose rows all agree on one party yields
        // exactly one element, and any stray row shows up as a second one.
        std::set<std::string> found;
        for (int table :
             {TableNo::Appt, TableNo::Task, TableNo::Recall, TableNo::Invoice, TableNo::Tran}) {
            auto c = own(table);
            for (auto s = c->first(); s && !c->eof(); s = c->next())
                if (c->asString("PATIENT") == patient)
                    found.insert(c->asString("CLIENTTYPE") + c->asString("CLIENT"));
        }
        return found;
    }
    // Fee, payment and balance joined by spaces, in the two-decimal text form the cursor gives
    // them.
    std::string family(int table, const char* code) {
        return valueOf(table, "CODE", code, "FAMILY_FEE") + " " +
               valueOf(table, "CODE", code, "FAMILY_PAY") + " " +
               valueOf(table, "CODE", code, "FAMILY_BAL");
    }
};

TEST_F(PartyChange, ToSelfRepointsEveryRowAndMovesTheBillsWithTheirTax) {
    auto row = editPatient("1", {{"CLIENTTYPE", "S"}});
    // The row already holds the new type, so the old party G GUAR is passed separately. The
    // expected totals follow from invoice 1: 80 + 5 tax = 85 fee, -30 paid, 55 owed. They come off
    // GUAR (100-85=15, -30+30=0, 70-55=15) and land on patient 1's own row.
    ASSERT_TRUE(ChangeResponsibleParty(files, *row, "G", "GUAR").ok());
    // Browse shows the change posted the patient's row itself.
    EXPECT_EQ(row->state(), db::CursorState::Browse);
    EXPECT_EQ(parties("1"), std::set<std::string>{"S1"});
    EXPECT_EQ(parties("10"), std::set<std::string>{"GGUAR"});
    EXPECT_EQ(family(TableNo::Contact, "GUAR"), "15.00 0.00 15.00");
    EXPECT_EQ(family(TableNo::Patient, "1"), "85.00 -30.00 55.00");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "1", "CLIENT"), "1");
    // The bills' own totals are not touched by the re-pointing.
    EXPECT_EQ(valueOf(TableNo::Invoice, "INVOICE", "1", "CHARGES"), "80.00");
}

// A bill billed to the patient is aged against the new party at once; one aged against its
// insurer stays with the insurer.
TEST_F(PartyChange, TheBillsAgingPartyMovesWithTheChange) {
    // Invoice 5 is billed to the patient with no insurer and aged against P GUAR. It should be
    // aged against the patient's new party, P 1, with its balance untouched. Invoice 6 is aged
    // against insurer DELTA and must keep that aging.
    add(TableNo::Invoice, {{"INVOICE", "5"},
                           {"PATIENT", "1"},
                           {"CLIENTTYPE", "G"},
                           {"CLIENT", "GUAR"},
                           {"BILL_PAT", "T"},
                           {"CHARGES", "40"},
                           {"BALANCE", "40"},
                           {"AGING_TYPE", "P"},
                           {"AGING_CODE", "GUAR"},
                           {"AGING_SUB", "1"}});
    add(TableNo::Invoice, {{"INVOICE", "6"},
                           {"PATIENT", "1"},
                           {"CLIENTTYPE", "G"},
                           {"CLIENT", "GUAR"},
                           {"INS1_CODE", "DELTA"},
                           {"INS1_BILL", "T"},
                           {"BILL_PAT", "T"},
                           {"CHARGES", "60"},
                           {"BALANCE", "60"},
                           {"AGING_TYPE", "I"},
                           {"AGING_CODE", "DELTA"},
                           {"AGING_SUB", "1"}});
    auto row = editPatient("1", {{"CLIENTTYPE", "S"}});
    ASSERT_TRUE(ChangeResponsibleParty(files, *row, "G", "GUAR").ok());
    const auto aging = [&](const char* bill) {
        return valueOf(TableNo::Invoice, "INVOICE", bill, "AGING_TYPE") + " " +
               valueOf(TableNo::Invoice, "INVOICE", bill, "AGING_CODE");
    };
    EXPECT_EQ(aging("5"), "P 1");
    EXPECT_EQ(aging("6"), "I DELTA");
    EXPECT_EQ(valueOf(TableNo::Invoice, "INVOICE", "5", "BALANCE"), "40.00");
}

TEST_F(PartyChange, ChargesAndPaymentsThatCancelOutStillMove) {
    add(TableNo::Patient, {{"CODE", "HEAD"}, {"CLIENTTYPE", "S"}, {"CLIENT", "HEAD"}});
    auto bills = own(TableNo::Invoice);
    // Patient 1 has only invoice 1. Charges of 30 and no tax make its balance 30 - 30 = 0.
    ASSERT_TRUE(moveTo(*bills, "PATIENT", "1"));
    ASSERT_TRUE(bills->edit().ok());
    ASSERT_TRUE(setValues(*bills, {{"CHARGES", "30"}, {"TAX", "0"}}).ok());
    ASSERT_TRUE(bills->post().ok());
    auto row = editPatient("1", {{"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"}});
    // Although the balance is zero, the 30 fee and -30 payment still leave GUAR (100-30=70,
    // -30+30=0, 70) and reach HEAD as 30, -30, 0.
    ASSERT_TRUE(ChangeResponsibleParty(files, *row, "G", "GUAR").ok());
    EXPECT_EQ(parties("1"), std::set<std::string>{"PHEAD"});
    EXPECT_EQ(family(TableNo::Contact, "GUAR"), "70.00 0.00 70.00");
    EXPECT_EQ(family(TableNo::Patient, "HEAD"), "30.00 -30.00 0.00");
}

TEST_F(PartyChange, FromSelfTheTotalsLeaveThePatientsOwnRow) {
    // SELF carries its own family totals of 40, matching invoice 3. Moving to GUAR empties SELF's
    // row and adds 40 to GUAR: 140 fee, -30 paid, 110 owed.
    add(TableNo::Patient, {{"CODE", "SELF"},
                           {"CLIENTTYPE", "S"},
                           {"CLIENT", "SELF"},
                           {"FAMILY_FEE", "40"},
                           {"FAMILY_BAL", "40"}});
    add(TableNo::Invoice, {{"INVOICE", "3"},
                           {"PATIENT", "SELF"},
                           {"CLIENTTYPE", "S"},
                           {"CLIENT", "SELF"},
                           {"CHARGES", "40"}});
    auto row = editPatient("SELF", {{"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    ASSERT_TRUE(ChangeResponsibleParty(files, *row, "S", "SELF").ok());
    EXPECT_EQ(parties("SELF"), std::set<std::string>{"GGUAR"});
    EXPECT_EQ(family(TableNo::Patient, "SELF"), "0.00 0.00 0.00");
    EXPECT_EQ(family(TableNo::Contact, "GUAR"), "140.00 -30.00 110.00");
}

TEST_F(PartyChange, WithoutBillsNothingIsPostedOrMoved) {
    add(TableNo::Patient, {{"CODE", "NB"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    add(TableNo::Appt, {{"PATIENT", "NB"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    auto row = editPatient("NB", {{"CLIENTTYPE", "S"}});
    // NB has an appointment but no bill. Its rows are re-pointed, yet no totals move and the row
    // stays in Edit, unlike the Browse seen when bills exist.
    ASSERT_TRUE(ChangeResponsibleParty(files, *row, "G", "GUAR").ok());
    EXPECT_EQ(row->state(), db::CursorState::Edit);
    EXPECT_EQ(parties("NB"), std::set<std::string>{"SNB"});
    EXPECT_EQ(family(TableNo::Contact, "GUAR"), "100.00 -30.00 70.00");
}

TEST_F(PartyChange, ARowHeldByAnotherWorkstationStopsTheChangeBeforeAnythingChanges) {
    struct Case {
        int table;
        const char* field;
        const char* value;
        QString message;
    } cases[] = {
        {TableNo::Tran, "PATIENT", "1", kBillLineInUseMessage},
        {TableNo::Recall, "PATIENT", "1", kReminderInUseMessage},
        {TableNo::Contact, "CODE", "GUAR", kGuarantorInUseMessage},
    };
    // Each case holds one row from a different file on a fresh workstation. The change must answer
    // with that file's message, leave every row and total as it was, and leave the patient's row
    // in edit.
    for (const Case& c : cases) {
        OtherWorkstation other;
        ASSERT_TRUE(other.hold(practice.path(c.table), recordOf(c.table, c.field, c.value)));
        auto row = editPatient("1", {{"CLIENTTYPE", "S"}});
        EXPECT_EQ(ChangeResponsibleParty(files, *row, "G", "GUAR").message, c.message);
        EXPECT_EQ(parties("1"), std::set<std::string>{"GGUAR"});
        EXPECT_EQ(family(TableNo::Contact, "GUAR"), "100.00 -30.00 70.00");
        EXPECT_EQ(row->state(), db::CursorState::Edit);
        // Cancelled so the next case can put the same patient into edit again.
        row->cancel();
    }
}

// The zip list's row the patient's rules add goes in with the change: a change refused at a
// write (the guarantor's totals) leaves no zip row behind, one that goes in brings it.
TEST_F(PartyChange, TheZipRowOfThePatientGoesInWithTheChangeOrNotAtAll) {
    // The practice's files are reopened through a fault-injecting file system, so the tables the
    // change writes can be made to fail. The closing lines restore the plain file system.
    practice.files.closeAll();
    db::FaultInjectingFileSystem faults;
    practice.files.FileSystem = &faults;
    practice.open();
    const auto zipRow = [&] { return valueOf(TableNo::Lookup, "CODE", "62701", "DESC1"); };
    // The first pass fails every write to the contact file, so posting the guarantor's totals
    // fails partway through. That pass expects a write error rather than an "in use" refusal, no
    // zip row for 62701, and the patient's rows still on G GUAR. The second pass writes normally
    // and expects both the zip row and the re-pointed rows.
    for (const bool refused : {true, false}) {
        SCOPED_TRACE(refused ? "refused" : "written");
        if (refused) faults.failWritesTo(practice.path(TableNo::Contact));
        // The window's row, through the practice's file system as its own cursors are.
        auto opened = db::Cursor::open(practice.path(TableNo::Patient), db::AccessMode::Shared,
                                       faults);
        ASSERT_TRUE(opened.ok());
        db::Cursor* row = opened->get();
        ASSERT_TRUE(row->setIndex("CODE").ok());
        ASSERT_TRUE(moveTo(*row, "CODE", "1"));
        ASSERT_TRUE(row->edit().ok());
        ASSERT_TRUE(setValues(*row, {{"LASTNAME", "Doe"},
                                     {"CLIENTTYPE", "S"},
                                     {"ZIP", "62701"},
                                     {"CITY", "Springfield"},
                                     {"STATE", "IL"}})
                        .ok());
        const RuleOutcome outcome = ChangeResponsibleParty(files, *row, "G", "GUAR");
        EXPECT_EQ(outcome.ok(), !refused) << outcome.message.toStdString();
        EXPECT_FALSE(outcome.message.contains(QStringLiteral("in use"))) << "refused by the write";
        // Cleared before the checks and the next pass, so the second pass runs with every write
        // working.
        faults.clear();
        if (refused) {
            EXPECT_EQ(zipRow(), "<none>");
            EXPECT_EQ(parties("1"), std::set<std::string>{"GGUAR"});
            // The refused row is still in edit; cancelling frees the record for the second pass's
            // edit of the same patient.
            row->cancel();
        } else {
            EXPECT_EQ(zipRow(), "Springfield");
            EXPECT_EQ(parties("1"), std::set<std::string>{"S1"});
        }
    }
    practice.files.closeAll();
    practice.files.FileSystem = &db::FileSystem::posix();
    practice.open();
}

}  // namespace
}  // namespace tolvenix::test
