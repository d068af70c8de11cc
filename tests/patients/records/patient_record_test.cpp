// New patients, automatic codes and the checks and completions on post.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <vector>

#include "patients/records/patient_record.h"
#include "patients/records/person_code.h"
#include "patients/records/photo_fit.h"
#include "patients_practice.h"

namespace tolvenix::test {
namespace {

class PatientRecord : public PatientsPractice {
protected:
    // The patient window's own cursor with a new row, named "Doe" unless `values` say else.
    std::unique_ptr<db::Cursor> newPatient(const Values& values) {
        auto row = own(TableNo::Patient, "CODE");
        EXPECT_TRUE(row->append().ok());
        EXPECT_TRUE(FillNewPatient(files, *row).ok());
        EXPECT_TRUE(setValues(*row, {{"LASTNAME", "Doe"}}).ok());
        EXPECT_TRUE(setValues(*row, values).ok());
        return row;
    }
    // A raw copy of the record buffer, so a test can show that a failed rule changed no byte.
    std::vector<uint8_t> bytes(db::Cursor& row) {
        return {row.recordBytes(), row.recordBytes() + row.layout().recordLength};
    }
};

TEST_F(PatientRecord, ANewPatientStartsFromTheTemplateWithoutItsCodeOrTotals) {
    // Template "0" holds both plain defaults and per-patient totals and dates. Only the defaults
    // may reach a new patient; the code, totals, dates and BAL_FLAG come out empty, zero or false.
    add(TableNo::Patient, {{"CODE", "0"},
                           {"CITY", "Springfield"},
                           {"FEE_CODE", "F1"},
                           {"SEND_MAIL", "T"},
                           {"CHARGES", "100"},
                           {"PAYMENTS", "-40"},
                           {"FAMILY_BAL", "60"},
                           {"LAST_PMT", "-40"},
                           {"LAST_PDATE", "1/2/2026"},
                           {"FIRST_DATE", "1/1/2025"},
                           {"BAL_FLAG", "T"}});
    auto row = newPatient({});
    EXPECT_EQ(row->asString("CITY"), "Springfield");
    EXPECT_EQ(row->asString("FEE_CODE"), "F1");
    EXPECT_TRUE(row->asBool("SEND_MAIL"));
    EXPECT_EQ(row->asString("CODE"), "");
    for (const char* total : {"CHARGES", "PAYMENTS", "FAMILY_BAL", "LAST_PMT"})
        EXPECT_EQ(row->asNumber(total), 0.0) << total;
    for (const char* date : {"LAST_PDATE", "FIRST_DATE", "LAST_DATE"})
        EXPECT_EQ(row->asDate(date), 0) << date;
    EXPECT_FALSE(row->asBool("BAL_FLAG"));
}

TEST_F(PatientRecord, WithoutATemplateANewPatientGetsTheBuiltInDefaults) {
    auto row = newPatient({});
    // With no template, FillNewPatient supplies these values itself.
    EXPECT_EQ(row->asString("FEE_CODE"), "0");
    EXPECT_EQ(row->asString("CLIENTTYPE"), "S");
    for (const char* n : {"1", "2", "3"}) {
        EXPECT_EQ(row->asString(std::string("INS") + n + "_TYPE"), "6");
        EXPECT_TRUE(row->asBool(std::string("INS") + n + "_BILL"));
        EXPECT_EQ(row->asString(std::string("INS") + n + "_GTYPE"), "S");
    }
    EXPECT_TRUE(row->asBool("BILL_PAT"));
    EXPECT_EQ(row->asString("ORTHO"), "F");
}

TEST_F(PatientRecord, NewProposesTheNextFreeNumber) {
    struct Case {
        std::vector<const char*> patients, contacts;
        bool option;
        const char* proposed;
    } cases[] = {
        {{"000123"}, {"000200"}, true, "000201"},
        {{"000123"}, {}, true, "000124"},
        {{"SMITH00001"}, {"000200"}, true, ""},
        {{"000123"}, {"000200"}, false, ""},
        // The greatest code in text order is not the greatest number: step on to a free one.
        {{"000100", "99"}, {}, true, "000101"},
        {{"5"}, {"000006"}, true, "000007"},
    };
    // Each case gets fresh files so no case sees another's codes. The highest numeric code across
    // patients and contacts is followed, e.g. contact 000200 gives 000201. A name code or the
    // option switched off gives no proposal. In the last case the contact's 000006 outranks the
    // patient's 5, giving 000007.
    for (const Case& c : cases) {
        PatientsPracticeFiles fresh;
        fresh.setFirm({{"PATIENT_NO", c.option ? "T" : "F"}});
        for (const char* code : c.patients) fresh.add(TableNo::Patient, {{"CODE", code}});
        for (const char* code : c.contacts) fresh.add(TableNo::Contact, {{"CODE", code}});
        auto proposed = ProposePatientCode(fresh.files);
        ASSERT_TRUE(proposed.ok());
        EXPECT_EQ(proposed->toStdString(), c.proposed) << c.patients[0];
    }
}

TEST_F(PatientRecord, NewPersonCodeFromTheNameSkipsEveryCodeInUse) {
    setFirm({{"PATIENT_NO", "T"}, {"CLIENT_NO", "T"}});
    // Name codes are the name uppercased with spaces dropped, cut to five letters and padded with
    // a counter to ten characters: "van Dyke" gives VANDY00001, "Li" gives LI00000001.
    EXPECT_EQ(NewPersonCode(files, "Smith", PersonFile::Patients)->toStdString(), "SMITH00001");
    EXPECT_EQ(NewPersonCode(files, "van Dyke", PersonFile::Contacts)->toStdString(), "VANDY00001");
    EXPECT_EQ(NewPersonCode(files, "Li", PersonFile::Patients)->toStdString(), "LI00000001");
    add(TableNo::Patient, {{"CODE", "SMITH00001"}});
    // A contact kept for the hand-held still holds its code.
    add(TableNo::Contact, {{"CODE", "SMITH00002"}, {"PILOT_STAT", "2"}});
    // SMITH00001 is a patient and SMITH00002 a hand-held contact, so the counter steps to 3.
    EXPECT_EQ(NewPersonCode(files, "Smith", PersonFile::Patients)->toStdString(), "SMITH00003");
    // The greatest patient code in text order is a name code: names go on.
    add(TableNo::Contact, {{"CODE", "000050"}});
    add(TableNo::Patient, {{"CODE", "000040"}});
    EXPECT_EQ(NewPersonCode(files, "Smith", PersonFile::Patients)->toStdString(), "SMITH00003");
    {
        // Both files numbered: the next free number after the greater, never the name.
        PatientsPracticeFiles numbered;
        numbered.setFirm({{"PATIENT_NO", "T"}});
        numbered.add(TableNo::Contact, {{"CODE", "000050"}});
        numbered.add(TableNo::Patient, {{"CODE", "000040"}});
        numbered.add(TableNo::Patient, {{"CODE", "000051"}});
        // The greater of contact 000050 and patient 000051 is followed, giving 000052.
        EXPECT_EQ(NewPersonCode(numbered.files, "Smith", PersonFile::Patients)->toStdString(),
                  "000052");
    }
    setFirm({{"CLIENT_NO", "F"}});
    EXPECT_EQ(NewPersonCode(files, "Smith", PersonFile::Contacts)->toStdString(), "");
}

TEST_F(PatientRecord, TheFirstFailedCheckGivesItsMessageAndChangesNothing) {
    // The template "0" and patient FAM are codes on file. Contacts GUAR and OLD (held for the
    // hand-held) are guarantor codes a patient may not take.
    add(TableNo::Patient, {{"CODE", "0"}});
    add(TableNo::Patient, {{"CODE", "FAM"}, {"CLIENTTYPE", "S"}, {"CLIENT", "FAM"}});
    add(TableNo::Patient, {{"CODE", "DEP"}, {"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}});
    add(TableNo::Contact, {{"CODE", "GUAR"}, {"TYPE", "G"}});
    add(TableNo::Contact, {{"CODE", "OLD"}, {"PILOT_STAT", "2"}});
    add(TableNo::Employee, {{"EMPLOYEE", "DOC"}});
    add(TableNo::FeeSchedule, {{"FEE_CODE", "F1"}});
    struct Case {
        Values values;
        QString message;
        QString field;
    } cases[] = {
        // No last name comes first: a blank code would be numbered from it.
        {{{"CODE", ""}, {"LASTNAME", ""}}, kMissingLastNameMessage, "LASTNAME"},
        {{{"CODE", "N"}, {"LASTNAME", "  "}, {"PROVIDER", "X"}}, kMissingLastNameMessage, "LASTNAME"},
        {{{"CODE", ""}}, kMissingPatientCodeMessage, "CODE"},
        {{{"CODE", "0"}}, kPatientCodeOnFileMessage, "CODE"},
        {{{"CODE", "FAM"}}, kPatientCodeOnFileMessage, "CODE"},
        {{{"CODE", "GUAR"}}, kPatientCodeInGuarantorsMessage, "CODE"},
        {{{"CODE", "OLD"}}, kPatientCodeInGuarantorsMessage, "CODE"},
        // Provider before referral before fee schedule before insurance before the party.
        {{{"CODE", "N"}, {"PROVIDER", "X"}, {"REF_CODE", "X"}},
         "Invalid provider code.",
         "PROVIDER"},
        {{{"CODE", "N"}, {"REF_TYPE", "P"}, {"REF_CODE", "GUAR"}, {"FEE_CODE", "X"}},
         kInvalidReferralMessage,
         "REF_CODE"},
        {{{"CODE", "N"}, {"REF_TYPE", "D"}, {"REF_CODE", "GUAR"}, {"FEE_CODE", "X"}},
         "Invalid fee schedule.",
         "FEE_CODE"},
        {{{"CODE", "N"}, {"INS2_CODE", "X"}, {"CLIENTTYPE", "G"}, {"CLIENT", "X"}},
         kInvalidInsuranceMessage,
         "INS2_CODE"},
        {{{"CODE", "N"}, {"CLIENTTYPE", "G"}, {"CLIENT", "FAM"}}, kInvalidGuarantorCodeMessage, ""},
        {{{"CODE", "N"}, {"CLIENTTYPE", "P"}, {"CLIENT", "GUAR"}},
         kInvalidGuarantorCodeMessage,
         ""},
        {{{"CODE", "N"}, {"CLIENTTYPE", "P"}, {"CLIENT", "DEP"}},
         kGuarantorHasGuarantorMessage,
         ""},
    };
    for (const Case& c : cases) {
        auto row = newPatient(c.values);
        // The first value's text labels each failure; the byte comparison shows a failing check
        // leaves the row untouched.
        const auto before = bytes(*row);
        const RuleOutcome outcome = PatientPostRules(files, *row);
        EXPECT_EQ(outcome.message, c.message) << c.values[0].second.toStdString();
        EXPECT_EQ(outcome.field, c.field) << c.message.toStdString();
        EXPECT_EQ(bytes(*row), before) << c.message.toStdString();
        row->cancel();
    }
}

TEST_F(PatientRecord, NoPatientIsStoredWithoutALastNameButTheTemplate) {
    setFirm({{"PATIENT_NO", "T"}});
    // A blank new row would otherwise be numbered 0000000001 from its empty name.
    auto blank = newPatient({{"LASTNAME", ""}});
    // Automatic numbering is on, yet the blank name is refused before a code is made; no patient
    // is stored.
    EXPECT_EQ(PostPatient(files, *blank).message, kMissingLastNameMessage);
    blank->cancel();
    EXPECT_EQ(count(TableNo::Patient), 0);

    add(TableNo::Patient, {{"CODE", "P1"}, {"LASTNAME", "Doe"}, {"CLIENTTYPE", "S"}});
    auto row = own(TableNo::Patient);
    ASSERT_TRUE(moveTo(*row, "CODE", "P1"));
    ASSERT_TRUE(row->edit().ok());
    ASSERT_TRUE(setValues(*row, {{"LASTNAME", ""}}).ok());
    // Blanking a stored patient's name is refused too; after cancel the stored name is still Doe.
    EXPECT_EQ(PostPatient(files, *row).message, kMissingLastNameMessage);
    row->cancel();
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "P1", "LASTNAME"), "Doe");

    // The template "0" has no name of its own.
    auto window = own(TableNo::Patient, "CODE");
    // Opening the default record stores the nameless template, making the count 2.
    EXPECT_TRUE(OpenDefaultPatientRecord(files, *window).ok());
    EXPECT_EQ(count(TableNo::Patient), 2);
}

TEST_F(PatientRecord, APatientCompletesItsOwnFieldsOnPost) {
    add(TableNo::Contact, {{"CODE", "INS"}, {"TYPE", "I"}});
    // The expected values follow from these inputs. The code and TYPE1 lose their leading spaces.
    // A blank fee schedule becomes 0. BALANCE is 100 + -40 = 60 and CONT_BAL is 500 - 125.5 =
    // 374.5. The name parts join as "Doe, Jane Q". On this first post every insured party is set
    // to self, P9.
    auto row = newPatient({{"CODE", "  P9"},
                           {"LASTNAME", "Doe"},
                           {"FIRSTNAME", "Jane"},
                           {"MIDDLE", "Q"},
                           {"FEE_CODE", ""},
                           {"CHARGES", "100"},
                           {"PAYMENTS", "-40"},
                           {"CONT_AMT", "500"},
                           {"CONT_BILL", "125.5"},
                           {"INS1_CODE", "INS"},
                           {"INS1_TYPE", "0"},
                           {"TYPE1", "  A"}});
    const RuleOutcome posted = PostPatient(files, *row);
    ASSERT_TRUE(posted.ok()) << posted.message.toStdString();
    EXPECT_EQ(row->asString("CODE"), "P9");
    EXPECT_EQ(row->asString("CLIENT"), "P9");
    EXPECT_EQ(row->asString("FEE_CODE"), "0");
    EXPECT_EQ(row->asNumber("BALANCE"), 60.0);
    EXPECT_EQ(row->asNumber("CONT_BAL"), 374.5);
    EXPECT_EQ(row->asString("FULLNAME"), "Doe, Jane Q");
    EXPECT_EQ(row->asString("TYPE1"), "A");
    // Only block 1 names a company, with type "0". After post, INS1_MED is false and INS1_BILL
    // stays set, while block 2 has MED set and BILL cleared.
    EXPECT_FALSE(row->asBool("INS1_MED"));
    EXPECT_TRUE(row->asBool("INS2_MED"));
    EXPECT_TRUE(row->asBool("INS1_BILL"));
    EXPECT_FALSE(row->asBool("INS2_BILL"));
    for (const char* n : {"1", "2", "3"}) {
        EXPECT_EQ(row->asString(std::string("INS") + n + "_GUAR"), "P9");
        EXPECT_EQ(row->asString(std::string("INS") + n + "_GTYPE"), "S");
    }
    // The insured party is set only on the first post.
    ASSERT_TRUE(row->edit().ok());
    ASSERT_TRUE(setValues(*row, {{"INS1_GUAR", "OTHER"}, {"INS1_GTYPE", "P"}}).ok());
    // On a later run of the rules the insured party typed by hand is kept.
    const RuleOutcome again = PatientPostRules(files, *row);
    ASSERT_TRUE(again.ok()) << again.message.toStdString();
    EXPECT_EQ(row->asString("INS1_GUAR"), "OTHER");
}

TEST_F(PatientRecord, AutomaticCodeOnPostAndTheTemplateOnlyInDefaultSettings) {
    setFirm({{"PATIENT_NO", "T"}});
    auto row = newPatient({{"LASTNAME", "Smith"}});
    ASSERT_TRUE(PostPatient(files, *row).ok());
    EXPECT_EQ(row->asString("CODE"), "SMITH00001");

    auto window = own(TableNo::Patient, "CODE");
    ASSERT_TRUE(window->setFilter("CODE <> '0'").ok());
    // The window's filter hides "0", yet opening the default record still lands on the template.
    // The template's client and fee schedule are both "0".
    ASSERT_TRUE(OpenDefaultPatientRecord(files, *window).ok());
    EXPECT_EQ(window->asString("CODE"), "0");
    EXPECT_EQ(window->asString("CLIENT"), "0");
    EXPECT_EQ(window->asString("FEE_CODE"), "0");
    ASSERT_TRUE(window->edit().ok());
    ASSERT_TRUE(setValues(*window, {{"CITY", "Shelbyville"}}).ok());
    // The true argument posts the template itself. Opening it again afterwards adds no second one,
    // so the count stays at 2: Smith plus the template.
    ASSERT_TRUE(PostPatient(files, *window, true).ok());
    ASSERT_TRUE(OpenDefaultPatientRecord(files, *window).ok());
    EXPECT_EQ(count(TableNo::Patient), 2);

    auto next = newPatient({{"CODE", "N1"}});
    EXPECT_EQ(next->asString("CITY"), "Shelbyville");
    ASSERT_TRUE(PostPatient(files, *next).ok());
    EXPECT_EQ(next->asString("CLIENT"), "N1");
    EXPECT_EQ(next->asString("INS1_GUAR"), "N1");
    // Three patients are stored (Smith, the template and N1), but the shared cursor shows only
    // two.
    EXPECT_EQ(rowCount(shared(TableNo::Patient)), 2) << "the template stays hidden";
}

TEST_F(PatientRecord, APatientWhoAnswersForOthersCannotTakeAGuarantor) {
    // HEAD answers for KID, so HEAD may not take a guarantor while KID may.
    add(TableNo::Patient, {{"CODE", "HEAD"}, {"LASTNAME", "Head"}, {"CLIENTTYPE", "S"}, {"CLIENT", "HEAD"}});
    add(TableNo::Patient, {{"CODE", "KID"}, {"LASTNAME", "Head"}, {"CLIENTTYPE", "P"}, {"CLIENT", "HEAD"}});
    add(TableNo::Contact, {{"CODE", "GUAR"}, {"TYPE", "G"}});
    auto row = own(TableNo::Patient);
    ASSERT_TRUE(moveTo(*row, "CODE", "HEAD"));
    ASSERT_TRUE(row->edit().ok());
    ASSERT_TRUE(setValues(*row, {{"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}}).ok());
    EXPECT_EQ(PostPatient(files, *row).message, kGuarantorOfOthersMessage);
    row->cancel();
    ASSERT_TRUE(moveTo(*row, "CODE", "KID"));
    ASSERT_TRUE(row->edit().ok());
    ASSERT_TRUE(setValues(*row, {{"CLIENTTYPE", "G"}, {"CLIENT", "GUAR"}}).ok());
    EXPECT_TRUE(PostPatient(files, *row).ok());
}

// Encodes a solid red image of the given size as BMP bytes, as a picture memo would hold them.
std::string bitmap(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return data.toStdString();
}

// Decodes the stored PICTURE memo and returns its pixel size.
QSize storedSize(db::Cursor& row) {
    auto stored = row.memoBytes("PICTURE");
    QImage image;
    image.loadFromData(QByteArray::fromStdString(*stored));
    return image.size();
}

TEST_F(PatientRecord, APhotoLargerThanTheFrameIsScaledDownNeverCropped) {
    struct Case {
        int w, h, storedW, storedH;
    } cases[] = {{440, 220, 220, 110},
                 {800, 600, 220, 165},
                 {600, 800, 165, 220},
                 {300, 300, 220, 220},
                 {200, 150, 200, 150}};
    int n = 0;
    for (const Case& c : cases) {
        const std::string picture = bitmap(c.w, c.h);
        // A distinct code per case, PH1 to PH5, so each post stores a new patient.
        auto row = newPatient({{"CODE", QString("PH%1").arg(++n)}});
        ASSERT_TRUE(row->setMemoBytes("PICTURE", picture).ok());
        ASSERT_TRUE(PostPatient(files, *row).ok());
        EXPECT_EQ(storedSize(*row), QSize(c.storedW, c.storedH)) << c.w << "x" << c.h;
        // Only the 200x150 case is this narrow. A picture that fits the frame is stored byte for
        // byte as given.
        if (c.w <= 220) {
            EXPECT_EQ(*row->memoBytes("PICTURE"), picture);
        }
    }
}

}  // namespace
}  // namespace tolvenix::test
