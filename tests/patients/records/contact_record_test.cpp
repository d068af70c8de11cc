// Guarantor, address and insurance-company posts; DeleteContact and the contact delete.
#include <gtest/gtest.h>

#include "patients/records/contact_delete.h"
#include "patients/records/contact_record.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

class ContactRecord : public PatientsPractice {
protected:
    // Opens a window's own cursor on the CODE index, appends a row, and applies the kind's
    // defaults and then the given values. The row is left unposted in Insert state, so the caller
    // must post or cancel it.
    std::unique_ptr<db::Cursor> newContact(ContactKind kind, const Values& values) {
        auto row = own(TableNo::Contact, "CODE");
        EXPECT_TRUE(row->append().ok());
        EXPECT_TRUE(FillNewContact(*row, kind).ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
};

TEST_F(ContactRecord, CodeChecksGiveTheMessagesOfEachWindow) {
    // A hidden contact (PILOT_STAT 2) still holds its code. Patient codes, the "0" template among
    // them, block contact codes as well.
    add(TableNo::Contact, {{"CODE", "TAKEN"}});
    add(TableNo::Contact, {{"CODE", "HIDDEN"}, {"PILOT_STAT", "2"}});
    add(TableNo::Patient, {{"CODE", "PAT"}});
    add(TableNo::Patient, {{"CODE", "0"}});
    struct Case {
        ContactKind kind;
        const char* code;
        QString message;
    } cases[] = {
        {ContactKind::Guarantor, "", kMissingContactCodeMessage},
        {ContactKind::Address, " TAKEN", kContactCodeOnFileMessage},
        {ContactKind::Guarantor, "HIDDEN", kContactCodeOnFileMessage},
        {ContactKind::Address, "PAT", kContactCodeInPatientsMessage},
        {ContactKind::Guarantor, "0", kContactCodeInPatientsMessage},
        {ContactKind::InsuranceCompany, "", kMissingInsuranceCodeMessage},
        {ContactKind::InsuranceCompany, "TAKEN", kInsuranceCodeOnFileMessage},
        {ContactKind::InsuranceCompany, "PAT", kInsuranceCodeInPatientsMessage},
    };
    for (const Case& c : cases) {
        // Each refusal names the CODE field and leaves the row in Insert with FULLNAME unset. The
        // cancel at the end clears it before the next case.
        auto row = newContact(c.kind, {{"CODE", c.code}, {"LASTNAME", "Smith"}});
        const RuleOutcome outcome = PostContact(files, *row, c.kind);
        EXPECT_EQ(outcome.message, c.message) << c.code;
        EXPECT_EQ(outcome.field, "CODE");
        EXPECT_EQ(row->state(), db::CursorState::Insert);
        EXPECT_EQ(row->asString("FULLNAME"), "") << "no field changes on a refusal";
        row->cancel();
    }
}

TEST_F(ContactRecord, CompletionsOfEachKind) {
    // CLIENT_NO "T" turns on automatic codes, since the fixture set it to "F".
    setFirm({{"CLIENT_NO", "T"}});
    auto guarantor =
        newContact(ContactKind::Guarantor, {{"FIRSTNAME", "Ann"}, {"LASTNAME", "Lee"}});
    ASSERT_TRUE(PostContact(files, *guarantor, ContactKind::Guarantor).ok());
    // The automatic code is the upper-cased name followed by a counter padded to ten characters,
    // as "LEE0000001" shows.
    EXPECT_EQ(guarantor->asString("CODE"), "LEE0000001");
    EXPECT_EQ(guarantor->asString("TYPE"), "G");
    EXPECT_EQ(guarantor->asString("FULLNAME"), "Lee, Ann");
    EXPECT_EQ(guarantor->asNumber("PILOT_STAT"), 1.0);
    EXPECT_EQ(guarantor->asString("TITLE"), "") << "only the address window makes a title";

    auto company = newContact(ContactKind::InsuranceCompany, {{"COMPANY", "Acme Dental"}});
    ASSERT_TRUE(PostContact(files, *company, ContactKind::InsuranceCompany).ok());
    // Here the company name, without its blank, gives "ACMED", again padded to ten characters.
    EXPECT_EQ(company->asString("CODE"), "ACMED00001");
    EXPECT_EQ(company->asString("TYPE"), "I");
    EXPECT_FALSE(company->asBool("INDIVIDUAL"));
    EXPECT_EQ(company->asString("FULLNAME"), "Acme Dental");
    // A contact person added later keeps the company as the full name.
    ASSERT_TRUE(company->edit().ok());
    ASSERT_TRUE(setValues(*company, {{"LASTNAME", "Roe"}}).ok());
    ASSERT_TRUE(PostContact(files, *company, ContactKind::InsuranceCompany).ok());
    EXPECT_EQ(company->asString("FULLNAME"), "Acme Dental");

    auto address =
        newContact(ContactKind::Address, {{"CODE", "A1"}, {"FIRSTNAME", "Bo"}, {"LASTNAME", "Ng"}});
    ASSERT_TRUE(PostContact(files, *address, ContactKind::Address).ok());
    EXPECT_EQ(address->asString("TYPE"), "");
    // The address title joins first and last name with two blanks between them.
    EXPECT_EQ(address->asString("TITLE"), "Bo  Ng");
    auto blank = newContact(ContactKind::Address, {{"CODE", "A2"}, {"FIRSTNAME", "Cy"}});
    // A contact with no last name still posts, as an individual whose full name starts with ", ".
    ASSERT_TRUE(PostContact(files, *blank, ContactKind::Address).ok());
    EXPECT_TRUE(blank->asBool("INDIVIDUAL"));
    EXPECT_EQ(blank->asString("FULLNAME"), ", Cy");
}

TEST_F(ContactRecord, DeleteContactRefusesEveryReferenceInOrder) {
    add(TableNo::Contact, {{"CODE", "SMITH"}, {"TYPE", "G"}});
    // Longer codes that begin with it, and the template, never keep it.
    add(TableNo::Patient, {{"CODE", "0"}, {"INS1_CODE", "SMITH"}, {"CLIENT", "SMITH"}});
    // Every reference in this row is "SMITHERS", so a code that merely begins with "SMITH" must
    // not block the delete.
    add(TableNo::Patient, {{"CODE", "P0"},
                           {"CLIENT", "SMITHERS"},
                           {"INS1_CODE", "SMITHERS"},
                           {"REF_TYPE", "D"},
                           {"REF_CODE", "SMITHERS"}});
    // A patient referral of type "P" naming SMITH does not block it either; only case H, with
    // REF_TYPE "O", does.
    add(TableNo::Patient, {{"CODE", "P1"}, {"REF_TYPE", "P"}, {"REF_CODE", "SMITH"}});
    struct Case {
        int table;
        Values values;
        QString message;
    } cases[] = {
        {TableNo::Patient,
         {{"CODE", "A"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}},
         kContactIsPatientGuarantorMessage},
        {TableNo::Patient,
         {{"CODE", "B"}, {"INS2_CODE", "SMITH"}},
         kContactIsPatientInsuranceMessage},
        {TableNo::Patient,
         {{"CODE", "C"}, {"FACILITY", "SMITH"}},
         kContactIsPatientFacilityMessage},
        {TableNo::Estimate,
         {{"INVOICE", "7"}, {"INS3_CODE", "SMITH"}},
         kContactIsPatientInsuranceMessage},
        {TableNo::Invoice,
         {{"INVOICE", "8"}, {"FACILITY", "SMITH"}},
         kContactIsPatientFacilityMessage},
        {TableNo::Patient,
         {{"CODE", "D"}, {"EMPLOYER", "SMITH"}},
         kContactIsPatientEmployerMessage},
        {TableNo::Patient,
         {{"CODE", "E"}, {"ATTY_CODE", "SMITH"}},
         kContactIsPatientAttorneyMessage},
        {TableNo::Patient, {{"CODE", "F"}, {"SCHOOL", "SMITH"}}, kContactIsPatientSchoolMessage},
        {TableNo::Contact, {{"CODE", "G"}, {"SCHOOL", "SMITH"}}, kContactIsGuarantorSchoolMessage},
        {TableNo::Patient,
         {{"CODE", "H"}, {"REF_TYPE", "O"}, {"REF_CODE", "SMITH"}},
         kContactIsPatientReferralMessage},
        {TableNo::Patient,
         {{"CODE", "I"}, {"INS3_GTYPE", "G"}, {"INS3_GUAR", "SMITH"}},
         kContactIsInsuredGuarantorMessage},
        {TableNo::Invoice,
         {{"INVOICE", "9"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}},
         kContactIsBillingGuarantorMessage},
        {TableNo::Estimate,
         {{"INVOICE", "9"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}},
         kContactIsEstimateGuarantorMessage},
        {TableNo::Tran,
         {{"INVOICE", "9"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}},
         kContactIsTransactionGuarantorMessage},
        {TableNo::Recall,
         {{"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}},
         kContactIsReminderGuarantorMessage},
        {TableNo::Task, {{"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}}, kContactIsTaskGuarantorMessage},
        {TableNo::Contact,
         {{"CODE", "J"}, {"EMPLOYER", "SMITH"}},
         kContactIsContactEmployerMessage},
        {TableNo::InsuranceID,
         {{"FILE_ID", "E"}, {"PROV_CODE", "DOC"}, {"INS_CODE", "SMITH"}},
         kContactIsProviderInsuranceMessage},
    };
    // A separate cursor for the refused deletes keeps the shared cursor untouched until the final
    // delete.
    auto contacts = own(TableNo::Contact, "CODE");
    for (const Case& c : cases) {
        // Each case adds exactly one reference and deletes it again after the check. The refusal
        // message therefore comes from that reference alone, while the rows added above stay
        // throughout.
        add(c.table, c.values);
        ASSERT_TRUE(moveTo(*contacts, "CODE", "SMITH"));
        EXPECT_EQ(DeleteContactRecord(files, *contacts).message, c.message);
        // A refusal leaves the SMITH contact in the file.
        EXPECT_NE(recordOf(TableNo::Contact, "CODE", "SMITH"), 0u);
        // The reference just added is the last row in physical order.
        auto reference = own(c.table);
        ASSERT_TRUE(reference->last().ok());
        ASSERT_TRUE(reference->deleteRecord().ok());
    }
    // Every reference gone: deleted, through the shared cursor as the address list does.
    db::Cursor& shared = this->shared(TableNo::Contact);
    // The references were deleted through other cursors, so the shared one is refreshed before it
    // moves to SMITH.
    ASSERT_TRUE(shared.refresh().ok());
    ASSERT_TRUE(moveTo(shared, "CODE", "SMITH"));
    ASSERT_TRUE(DeleteContactRecord(files, shared).ok());
    EXPECT_EQ(recordOf(TableNo::Contact, "CODE", "SMITH"), 0u);
}

TEST_F(ContactRecord, AContactWithAHandHeldIdIsKeptHidden) {
    // A contact carrying a PILOT_ID is hidden rather than removed: its PILOT_STAT becomes "2". The
    // shared cursor then counts only NEXT, while an own cursor still finds PALM.
    add(TableNo::Contact, {{"CODE", "PALM"}, {"PILOT_ID", "42"}});
    add(TableNo::Contact, {{"CODE", "NEXT"}});
    db::Cursor& contacts = shared(TableNo::Contact);
    ASSERT_TRUE(moveTo(contacts, "CODE", "PALM"));
    ASSERT_TRUE(DeleteContactRecord(files, contacts).ok());
    EXPECT_EQ(valueOf(TableNo::Contact, "CODE", "PALM", "PILOT_STAT"), "2");
    EXPECT_EQ(rowCount(contacts), 1);
    // Its code stays taken.
    auto row = newContact(ContactKind::Guarantor, {{"CODE", "PALM"}});
    // The hidden contact's code still refuses a new contact.
    EXPECT_EQ(PostContact(files, *row, ContactKind::Guarantor).message, kContactCodeOnFileMessage);
}

}  // namespace
}  // namespace tolvenix::test
