// DeletePatient: every reference that keeps a patient, and what goes with it.
#include <gtest/gtest.h>

#include "patients/records/patient_delete.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Fixture in which patient 10 has a row in every file that can keep a patient, and dependant 11
// names it. The deletion of patient 1 must not be taken for a reference to 10.
class PatientDelete : public PatientsPractice {
protected:
    void SetUp() override {
        add(TableNo::Patient, {{"CODE", "1"}, {"CLIENTTYPE", "S"}, {"CLIENT", "1"}});
        // Codes that begin with the deleted patient's code never keep it.
        add(TableNo::Patient, {{"CODE", "10"}, {"CLIENTTYPE", "S"}, {"CLIENT", "10"}});
        for (int table : {TableNo::Tran, TableNo::Invoice, TableNo::EstimateDetail,
                          TableNo::Estimate, TableNo::Appt, TableNo::Recall, TableNo::Task})
            add(table, {{"PATIENT", "10"}});
        add(TableNo::Patient, {{"CODE", "11"}, {"CLIENTTYPE", "P"}, {"CLIENT", "10"}});
    }
    RuleOutcome deleteOne() {
        auto patients = own(TableNo::Patient, "CODE");
        // The filter hides template "0", as the patient window's does, before moving to patient 1.
        EXPECT_TRUE(patients->setFilter("CODE <> '0'").ok());
        EXPECT_TRUE(moveTo(*patients, "CODE", "1"));
        return DeletePatient(files, *patients);
    }
};

// Each case adds one reference to patient 1, expects its own refusal message, and checks that
// neither the patient nor its image was deleted. It then removes that reference, relying on the
// added row being last in the cursor, so the cases do not pile up.
TEST_F(PatientDelete, EachReferenceRefusesWithItsMessageAndDeletesNothing) {
    struct Case {
        int table;
        Values values;
        QString message;
    } cases[] = {
        {TableNo::Tran, {{"PATIENT", "1"}}, kPatientHasTransactionsMessage},
        {TableNo::Invoice, {{"PATIENT", "1"}}, kPatientHasBillsMessage},
        {TableNo::EstimateDetail, {{"PATIENT", "1"}}, kPatientHasEstimatesMessage},
        {TableNo::Estimate, {{"PATIENT", "1"}}, kPatientHasEstimatesMessage},
        {TableNo::Appt, {{"PATIENT", "1"}}, kPatientHasAppointmentsMessage},
        {TableNo::Recall, {{"PATIENT", "1"}}, kPatientHasRemindersMessage},
        {TableNo::Task, {{"PATIENT", "1"}}, kPatientHasTasksMessage},
        {TableNo::Patient,
         {{"CODE", "KID"}, {"CLIENTTYPE", "P"}, {"CLIENT", "1"}},
         kPatientIsGuarantorMessage},
        {TableNo::Patient,
         {{"CODE", "SP"}, {"INS2_GTYPE", "P"}, {"INS2_GUAR", "1"}},
         kPatientIsInsuredMessage},
        {TableNo::Patient,
         {{"CODE", "RF"}, {"REF_TYPE", "P"}, {"REF_CODE", "1"}},
         kPatientIsReferralMessage},
    };
    // One image of patient 1 added before the loop; a refused delete must leave it.
    add(TableNo::Images, {{"PATIENT", "1"}, {"SEQUENCE", "1"}});
    for (const Case& c : cases) {
        add(c.table, c.values);
        const int patients = count(TableNo::Patient);
        EXPECT_EQ(deleteOne().message, c.message);
        EXPECT_EQ(count(TableNo::Patient), patients);
        EXPECT_EQ(count(TableNo::Images), 1);
        // Take the reference away again for the next case.
        auto reference = own(c.table);
        ASSERT_TRUE(reference->last().ok());
        ASSERT_TRUE(reference->deleteRecord().ok());
    }
}

TEST_F(PatientDelete, AResponsiblePatientIsKeptWhateverTheOrderOrItsOwnKind) {
    // The dependant was made first, and the patient's own kind says another party.
    add(TableNo::Patient, {{"CODE", "HEAD"}, {"CLIENTTYPE", "G"}, {"CLIENT", "X"}});
    auto patients = own(TableNo::Patient, "CODE");
    ASSERT_TRUE(moveTo(*patients, "CODE", "10"));
    // Patient 10 also has dependant 11, yet the transaction message comes first, so the
    // transaction check runs before the guarantor check.
    EXPECT_EQ(DeletePatient(files, *patients).message, kPatientHasTransactionsMessage);
    add(TableNo::Patient, {{"CODE", "DEP"}, {"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"}});
    ASSERT_TRUE(moveTo(*patients, "CODE", "HEAD"));
    // HEAD's own party is G X and its dependant was added after it. It is still kept as DEP's
    // responsible patient.
    EXPECT_EQ(DeletePatient(files, *patients).message, kPatientIsGuarantorMessage);
}

TEST_F(PatientDelete, AFreePatientGoesWithAllItsImagesOnly) {
    for (const char* sequence : {"1", "2", "3"})
        add(TableNo::Images, {{"PATIENT", "1"}, {"SEQUENCE", sequence}});
    add(TableNo::Images, {{"PATIENT", "10"}, {"SEQUENCE", "1"}});
    // The template naming the patient is no reference.
    add(TableNo::Patient, {{"CODE", "0"}, {"CLIENTTYPE", "P"}, {"CLIENT", "1"}});
    // The image table is closed first. The delete must open it to remove patient 1's three images,
    // then leave it closed again.
    files.closeTable(TableNo::Images);
    ASSERT_TRUE(deleteOne().ok());
    EXPECT_EQ(recordOf(TableNo::Patient, "CODE", "1"), 0u);
    EXPECT_EQ(count(TableNo::Images), 1);
    EXPECT_EQ(valueOf(TableNo::Images, "SEQUENCE", "1", "PATIENT"), "10");
    EXPECT_FALSE(files.isOpen(TableNo::Images));
    // The shared appointment cursor keeps its MASTER index after the delete.
    EXPECT_EQ(shared(TableNo::Appt).indexName(), "MASTER");
}

}  // namespace
}  // namespace tolvenix::test
