// The address and insurance-company windows over a real practice.
#include <QComboBox>
#include <QLabel>

#include "patients/records/contact_delete.h"
#include "patients/records/contact_record.h"
#include "patients/ui/address/address_form.h"
#include "patients/ui/insurance/insurance_company_form.h"
#include "patients/custom/custom_field_grid.h"
#include "record_window_fixture.h"

namespace tolvenix::test {
namespace {

// Drives the address and insurance-company windows over a practice holding the insurers AETNA and
// BLUE and a patient P1 whose INS2_CODE is BLUE. Each test types into a window through the
// fixture's helpers, posts with postPending, and reads the stored row back with contact(), so the
// checks see what reached the table and not only the screen. Message answers are queued before
// each action that asks a question, and the shown texts are compared with the shared message
// constants.
class ContactWindows : public RecordWindows {
protected:
    void SetUp() override {
        RecordWindows::SetUp();
        add(TableNo::Contact, {{"CODE", "AETNA"}, {"TYPE", "I"}, {"COMPANY", "Aetna"}});
        add(TableNo::Contact, {{"CODE", "BLUE"}, {"TYPE", "I"}, {"COMPANY", "Blue Shield"}});
        add(TableNo::Patient, {{"CODE", "P1"}, {"LASTNAME", "Baker"}, {"INS2_CODE", "BLUE"}});
        install();
    }
};

TEST_F(ContactWindows, AddressWindowPostsTheTypeAndATitleFromTheName) {
    auto* form = open<ui::TAddressForm>();
    ASSERT_NE(form, nullptr);
    // The code label ends in a colon while browsing and loses it once New puts the window in
    // insert mode.
    EXPECT_EQ(form->LabelCode->text(), "Contact Code:");
    form->BitBtnNewClick();
    EXPECT_EQ(form->LabelCode->text(), "Contact Code");
    typeCode(*form, "DRX");
    auto* kind = qobject_cast<QComboBox*>(form->control("TYPE"));
    ASSERT_NE(kind, nullptr);
    kind->setCurrentIndex(kind->findText("Physician"));
    // In Qt, setCurrentIndex alone does not emit activated, so the signal is sent by hand for the
    // window to take the chosen type.
    emit kind->activated(kind->currentIndex());
    type(*form, "FIRSTNAME", "Mae");
    type(*form, "LASTNAME", "West");
    ASSERT_TRUE(form->postPending());
    EXPECT_EQ(contact("DRX", "TYPE"), "P");
    // TITLE holds the first and last names with two blanks between them, while FULLNAME is last
    // name, comma, first name.
    EXPECT_EQ(contact("DRX", "TITLE"), "Mae  West");
    EXPECT_EQ(contact("DRX", "FULLNAME"), "West, Mae");

    // A second insurer of a patient cannot be deleted.
    ASSERT_TRUE(form->GotoRecNo(recordOf(TableNo::Contact, "CODE", "BLUE")));
    // Yes is queued in case the delete asks to confirm; the refusal still comes because P1 names
    // BLUE in INS2_CODE, so the row stays.
    messages.answer(MessageAnswer::Yes);
    form->DeleteClick();
    EXPECT_EQ(messages.lastText(), kContactIsPatientInsuranceMessage);
    EXPECT_EQ(contact("BLUE", "CODE"), "BLUE");
    // No answers Yes: nothing is asked of the rules.
    messages.clear();
    ASSERT_TRUE(form->GotoRecNo(recordOf(TableNo::Contact, "CODE", "DRX")));
    messages.answer(MessageAnswer::No);
    form->DeleteClick();
    // The one message shown is the confirmation answered No, so no refusal or error followed and
    // DRX is kept.
    EXPECT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(contact("DRX", "CODE"), "DRX");
}

TEST_F(ContactWindows, InsuranceCompanyCodeRulesAndAutomaticNumbering) {
    ui::TInsCoForm* form = ui::NewInsuranceCompanyWindow(*main, files);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->table()->asString("CODE"), "AETNA");
    form->BitBtnNewClick();
    EXPECT_EQ(form->LabelCode->text(), "Code");
    type(*form, "COMPANY", "Delta Dental");
    // A company name without a code is refused, and then a code already used by a patient is
    // refused too.
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kMissingInsuranceCodeMessage);
    typeCode(*form, "P1");
    EXPECT_FALSE(form->postPending());
    EXPECT_EQ(messages.lastText(), kInsuranceCodeInPatientsMessage);

    setFirm({{"CLIENT_NO", "T"}});
    typeCode(*form, "");
    ASSERT_TRUE(form->postPending());
    EXPECT_EQ(form->table()->asString("TYPE"), "I");
    EXPECT_FALSE(form->table()->asString("CODE").empty());
    EXPECT_EQ(form->table()->asString("FULLNAME"), "Delta Dental");
    form->close();
}

TEST_F(ContactWindows, TwoInsuranceWindowsNeverEditTheSameRowTogether) {
    ui::TInsCoForm* first = ui::NewInsuranceCompanyWindow(*main, files);
    ui::TInsCoForm* second = ui::NewInsuranceCompanyWindow(*main, files);
    ASSERT_NE(first, second);
    type(*first, "CITY", "Hartford");
    EXPECT_EQ(first->table()->state(), db::CursorState::Edit);

    type(*second, "CITY", "Boston");
    // Pending events are run before the message is read, so anything the second window queued for
    // its refused edit has been handled.
    QCoreApplication::processEvents();
    EXPECT_EQ(messages.lastText(), kContactInUseMessage);
    EXPECT_EQ(second->table()->state(), db::CursorState::Browse);

    ASSERT_TRUE(first->postPending());
    EXPECT_EQ(contact("AETNA", "CITY"), "Hartford");
    // Once the first has posted, the second may edit and sees the stored value.
    type(*second, "ZIP", "06101");
    EXPECT_EQ(second->table()->state(), db::CursorState::Edit);
    ASSERT_TRUE(second->postPending());
    // The second window's post keeps Hartford in CITY, so it did not write back a copy read before
    // the first window posted.
    EXPECT_EQ(contact("AETNA", "CITY"), "Hartford");
    EXPECT_EQ(contact("AETNA", "ZIP"), "06101");
    first->close();
    second->close();
}

}  // namespace
}  // namespace tolvenix::test
