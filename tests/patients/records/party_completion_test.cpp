// What confirming a responsible or insured party fills in, and the insured-party label.
#include <gtest/gtest.h>

#include "patients/records/party_completion.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

// Fixture with guarantor GUAR and patient HEAD. HEAD's three insurance blocks are: self-insured
// under company INS, insured through GUAR under INS2, and a block with no company naming patient
// OTHER.
class PartyCompletion : public PatientsPractice {
protected:
    void SetUp() override {
        add(TableNo::Contact, {{"CODE", "GUAR"},
                               {"FIRSTNAME", "Gus"},
                               {"LASTNAME", "Grant"},
                               {"ADDRESS1", "1 Main St"},
                               {"CITY", "Troy"},
                               {"PHONE_HOME", "555"}});
        add(TableNo::Patient, {{"CODE", "HEAD"},
                               {"FIRSTNAME", "Hal"},
                               {"LASTNAME", "Head"},
                               {"ADDRESS1", "9 Elm"},
                               {"ZIP", "12180"},
                               {"INS1_CODE", "INS"},
                               {"INS1_ID", "ID1"},
                               {"INS1_GROUP", "G1"},
                               {"INS1_NAME", "Plan"},
                               {"INS1_GTYPE", "S"},
                               {"INS1_GUAR", "HEAD"},
                               {"INS2_CODE", "INS2"},
                               {"INS2_GTYPE", "G"},
                               {"INS2_GUAR", "GUAR"},
                               {"INS3_GTYPE", "P"},
                               {"INS3_GUAR", "OTHER"}});
    }
    // Appends without filling defaults, so the row holds only the given values.
    std::unique_ptr<db::Cursor> newPatient(const Values& values) {
        auto row = own(TableNo::Patient, "CODE");
        EXPECT_TRUE(row->append().ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
};

TEST_F(PartyCompletion, AResponsiblePatientGivesAddressAndInsuranceWithTheRealInsured) {
    auto row = newPatient({{"CODE", "KID"}, {"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"},
                           {"INS3_GTYPE", "S"}, {"INS3_GUAR", "KID"}, {"INS3_GREL", "M"}});
    // KID answers to HEAD, has no address, and takes HEAD's address and first two insurance
    // blocks. HEAD's self-insured block 1 becomes P HEAD on KID, since the insured is HEAD and not
    // KID. Both copied blocks get relationship O.
    ASSERT_TRUE(CompleteFromResponsibleParty(files, *row).ok());
    EXPECT_EQ(row->asString("ADDRESS1"), "9 Elm");
    EXPECT_EQ(row->asString("ZIP"), "12180");
    EXPECT_EQ(row->asString("INS1_CODE"), "INS");
    EXPECT_EQ(row->asString("INS1_ID"), "ID1");
    EXPECT_EQ(row->asString("INS1_NAME"), "Plan");
    // Never a self-insured block under someone else's ID.
    EXPECT_EQ(row->asString("INS1_GTYPE") + row->asString("INS1_GUAR"), "PHEAD");
    EXPECT_EQ(row->asString("INS2_GTYPE") + row->asString("INS2_GUAR"), "GGUAR");
    for (const char* n : {"1", "2"})
        EXPECT_EQ(row->asString(std::string("INS") + n + "_GREL"), "O");
    // The responsible patient's third block names no company: the patient's own stays.
    EXPECT_EQ(row->asString("INS3_GTYPE") + row->asString("INS3_GUAR") +
                  row->asString("INS3_GREL"),
              "SKIDM");
}

TEST_F(PartyCompletion, AGuarantorGivesAddressOnlyAndAnAddressIsKept) {
    auto row = newPatient({{"CODE", "KID"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    // A guarantor supplies address and phone only; no insurance block is filled.
    ASSERT_TRUE(CompleteFromResponsibleParty(files, *row).ok());
    EXPECT_EQ(row->asString("CITY"), "Troy");
    EXPECT_EQ(row->asString("PHONE_HOME"), "555");
    EXPECT_EQ(row->asString("INS1_CODE"), "");
    auto housed =
        newPatient({{"CODE", "K2"}, {"ADDRESS1", "Own"}, {"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"}});
    // Because ADDRESS1 is already filled, neither HEAD's address nor its insurance is copied onto
    // this patient.
    ASSERT_TRUE(CompleteFromResponsibleParty(files, *housed).ok());
    EXPECT_EQ(housed->asString("ADDRESS1"), "Own");
    EXPECT_EQ(housed->asString("INS1_CODE"), "");
}

TEST_F(PartyCompletion, InsuredPartyLabelsAndTheSelfRelationship) {
    auto row = newPatient({{"CODE", "KID"},
                           {"INS1_GTYPE", "P"},
                           {"INS1_GUAR", "HEAD"},
                           {"INS2_GTYPE", "G"},
                           {"INS2_GUAR", "NOBODY"},
                           {"INS3_GTYPE", "S"},
                           {"INS3_GREL", "P"}});
    // Block 1 names patient HEAD, so the label is that patient's first and last name with
    // "(Patient)".
    EXPECT_EQ(*InsuredPartyText(files, *row, 1), "Hal Head (Patient)");
    // NOBODY is not on file, so the label is the invalid-guarantor text.
    EXPECT_EQ(*InsuredPartyText(files, *row, 2), kInvalidGuarantorSelectedText);
    EXPECT_EQ(*InsuredPartyText(files, *row, 3), "(Self)");
    // Building the self label also rewrote the relationship from P to M, so the label call changes
    // the row.
    EXPECT_EQ(row->asString("INS3_GREL"), "M");
    ASSERT_TRUE(setValues(*row, {{"INS2_GUAR", "GUAR"}}).ok());
    // The guarantor label has no space before its parenthesis, unlike the patient one.
    EXPECT_EQ(*InsuredPartyText(files, *row, 2), "Gus Grant(Guarantor)");
    // Confirming a self block fills its insured code with the row's own code, KID. Confirming
    // block 1 leaves its HEAD unchanged.
    ASSERT_TRUE(ConfirmInsuredParty(*row, 3).ok());
    EXPECT_EQ(row->asString("INS3_GUAR"), "KID");
    ASSERT_TRUE(ConfirmInsuredParty(*row, 1).ok());
    EXPECT_EQ(row->asString("INS1_GUAR"), "HEAD");
}

}  // namespace
}  // namespace tolvenix::test
