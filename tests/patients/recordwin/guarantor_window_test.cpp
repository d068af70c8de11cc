// The guarantor window and the responsible-party dialog over a real practice.
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "core/accessible_actions.h"
#include "core/damaged_number.h"
#include "core/other_workstation.h"
#include "core/ui/kit/data_source.h"
#include "patients/records/contact_delete.h"
#include "patients/records/contact_record.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/guarantor/guarantor_select_form.h"
#include "patients/ui/patient/patient_form.h"
#include "record_window_fixture.h"

namespace tolvenix::test {
namespace {

using ui::TGuarantorForm;

// Tests the guarantor window and the dialog that sets a patient's responsible party, over a
// practice with guarantor SMITH, a B-type contact ACME, patients KID1 and KID2 whose guarantor is
// SMITH, and a patient OTHER whose guarantor code SMITHERS only starts like it. The tests cover
// the checks made when a new guarantor is posted, the family page and its address update, the
// delete rules, and how the select dialog writes CLIENTTYPE and CLIENT back to the patient record
// it is given. Cross-window steps go through recordWindowLinks hooks the tests replace, and
// OtherWorkstation holds a row as a second workstation would.
class GuarantorWindow : public RecordWindows {
protected:
    void SetUp() override {
        RecordWindows::SetUp();
        add(TableNo::Contact, {{"CODE", "SMITH"}, {"TYPE", "G"}, {"LASTNAME", "Smith"},
                               {"FIRSTNAME", "Ann"}, {"ADDRESS1", "1 Elm St"}, {"CITY", "Salem"},
                               {"ZIP", "97301"}, {"PHONE_HOME", "5035550100"}});
        add(TableNo::Contact, {{"CODE", "ACME"}, {"TYPE", "B"}, {"COMPANY", "Acme"}});
        add(TableNo::Patient, {{"CODE", "KID1"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Bo"},
                               {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}, {"SEX", "M"}});
        add(TableNo::Patient, {{"CODE", "KID2"}, {"LASTNAME", "Smith"}, {"FIRSTNAME", "Cy"},
                               {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}});
        // Same leading letters, not of the family.
        add(TableNo::Patient, {{"CODE", "OTHER"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITHERS"}});
        install();
    }
};

TEST_F(GuarantorWindow, NewGuarantorIsCompletedOnPostAndDuplicatesAreRefused) {
    TGuarantorForm* form = open<TGuarantorForm>();
    ASSERT_NE(form, nullptr);
    // The label reads "Code:" while browsing and "Contact Code" in insert mode, and goes back once
    // the row is posted.
    EXPECT_EQ(form->LabelCode->text(), "Code:");
    form->BitBtnNewClick();
    EXPECT_TRUE(form->InsertMode());
    EXPECT_EQ(form->LabelCode->text(), "Contact Code");

    // A code already on file, then a patient's code: each refused, the row stays in insert.
    const struct {
        const char* code;
        QString message;
    } refused[] = {{"SMITH", kContactCodeOnFileMessage},
                   {"KID1", kContactCodeInPatientsMessage},
                   {"", kMissingContactCodeMessage}};
    for (const auto& c : refused) {
        messages.clear();
        typeCode(*form, c.code);
        type(*form, "LASTNAME", "jones");
        EXPECT_FALSE(form->postPending()) << c.code;
        EXPECT_EQ(messages.lastText(), c.message) << c.code;
        // A refused post keeps the row in Insert and the first page showing, so the next code is
        // typed into the same new row.
        EXPECT_EQ(form->table()->state(), db::CursorState::Insert);
        EXPECT_EQ(form->PageControl1->currentIndex(), 0);
    }

    typeCode(*form, "jones");
    type(*form, "FIRSTNAME", "Al");
    // Choosing another page posts the new guarantor and returns to edit mode.
    form->PageControl1->setCurrentIndex(TGuarantorForm::PageTwo);
    EXPECT_FALSE(form->InsertMode());
    EXPECT_EQ(contact("JONES", "TYPE"), "G");
    EXPECT_EQ(contact("JONES", "FULLNAME"), "Jones, Al");  // typed in lower case, capitalised
    // INDIVIDUAL T and PILOT_STAT 1 are the values a new guarantor is completed with on post.
    EXPECT_EQ(contact("JONES", "INDIVIDUAL"), "T");
    EXPECT_EQ(contact("JONES", "PILOT_STAT"), "1");
    EXPECT_EQ(form->LabelCode->text(), "Code:");
}

// A family balance whose bytes are not a number shows blank and is told, never as 0.00.
TEST_F(GuarantorWindow, AFamilyBalanceThatIsNoNumberIsToldNotShownAsZero) {
    // SMITH's stored FAMILY_BAL bytes are made unreadable as a number before the window opens.
    DamageNumber(practice.path(TableNo::Contact), "CODE", "SMITH", "FAMILY_BAL");
    TGuarantorForm* form = open<TGuarantorForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->table()->asString("CODE"), "SMITH");
    EXPECT_EQ(form->LabelBalance->text(), "");
    QStringList shown;
    // Every message box shown is joined so the check finds the complaint wherever it fell.
    for (const auto& box : messages.shown()) shown << box.text;
    EXPECT_TRUE(shown.join("\n").contains("does not hold a number"))
        << shown.join("\n").toStdString();
}

TEST_F(GuarantorWindow, FamilyPageListsOnlyTheFamilyAndUpdateAddressesReportsHeldRows) {
    TGuarantorForm* form = open<TGuarantorForm>();
    ASSERT_NE(form, nullptr);
    ASSERT_EQ(form->table()->asString("CODE"), "SMITH");
    form->PageControl1->setCurrentIndex(TGuarantorForm::PageFamily);
    // Two rows only: OTHER's guarantor code SMITHERS shares SMITH's leading letters but is not
    // matched.
    ASSERT_EQ(form->DBGridFamily->rowCount(), 2);
    EXPECT_EQ(form->DBGridFamily->item(0, 0)->text(), "KID1");
    // Column 2 spells out SEX M as Male, and column 4 reads 0 Days for KID1.
    EXPECT_EQ(form->DBGridFamily->item(0, 2)->text(), "Male");
    EXPECT_EQ(form->DBGridFamily->item(0, 4)->text(), "0 Days");
    // Zoom opens the patient window on the chosen member.
    uint32_t zoomed = 0;
    // The patient-window hook is replaced so the record number the zoom asks for can be caught.
    ui::recordWindowLinks().openPatient = [&zoomed](uint32_t recno) { zoomed = recno; };
    EXPECT_TRUE(form->BitBtnZoom->isEnabled());
    form->DBGridFamily->selectRow(1);
    form->ZoomClick();
    EXPECT_EQ(zoomed, recordOf(TableNo::Patient, "CODE", "KID2"));

    OtherWorkstation other;
    // Another workstation holds KID2's row, so the update must skip it and report it.
    ASSERT_TRUE(other.hold(practice.path(TableNo::Patient), recordOf(TableNo::Patient, "CODE", "KID2")));
    messages.answer(MessageAnswer::Yes);
    form->UpdateAddressesClick();
    // Two messages: the question, answered Yes, and the count of rows left unchanged, here one.
    ASSERT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.shown()[0].text,
              "Update all addresses from this family to be the same as Ann Smith?");
    EXPECT_EQ(messages.shown()[1].text, ui::kAddressesNotUpdatedMessage.arg(1));
    // KID1 takes SMITH's address and home phone; KID2, held, keeps an empty address, and OTHER is
    // untouched.
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "KID1", "ADDRESS1"), "1 Elm St");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "KID1", "PHONE_HOME"), "5035550100");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "KID2", "ADDRESS1"), "");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "OTHER", "ADDRESS1"), "");
    EXPECT_EQ(files.Patient->indexName(), "CODE");
}

TEST_F(GuarantorWindow, DeleteRefusedForAFamilyGuarantorAndKeptHiddenWithAHandheldId) {
    TGuarantorForm* form = open<TGuarantorForm>();
    ASSERT_NE(form, nullptr);
    messages.answer(MessageAnswer::Yes);
    // SMITH is the guarantor of KID1 and KID2, so the delete is refused and both tables are left
    // on their CODE index.
    form->DeleteClick();
    EXPECT_EQ(messages.lastText(), kContactIsPatientGuarantorMessage);
    EXPECT_EQ(contact("SMITH", "CODE"), "SMITH");
    EXPECT_EQ(files.Patient->indexName(), "CODE");
    EXPECT_EQ(files.Contact->indexName(), "CODE");

    // SOLO carries a PILOT_ID and GONE does not; each is deleted in turn below with Yes queued.
    add(TableNo::Contact, {{"CODE", "SOLO"}, {"TYPE", "G"}, {"LASTNAME", "Solo"}, {"PILOT_ID", "7"}});
    add(TableNo::Contact, {{"CODE", "GONE"}, {"TYPE", "G"}, {"LASTNAME", "Gone"}});
    for (const char* code : {"SOLO", "GONE"}) {
        ASSERT_TRUE(form->GotoRecNo(recordOf(TableNo::Contact, "CODE", code)));
        messages.answer(MessageAnswer::Yes);
        form->DeleteClick();
    }
    EXPECT_EQ(contact("SOLO", "PILOT_STAT"), "2");
    EXPECT_EQ(contact("GONE", "CODE"), "<none>");
    // The kept row is hidden from the window.
    form->navigate(0);
    int shown = 0;
    // Walking the cursor from the start counts the rows the window can show; one is expected, so
    // the kept SOLO row does not count.
    for (db::Cursor* c = form->table(); !c->eof(); (void)c->next()) ++shown;
    EXPECT_EQ(shown, 1);
}

TEST_F(GuarantorWindow, NewGuarantorFromTheSelectDialogHandsItsCodeBackWhenClosed) {
    add(TableNo::Contact, {{"CODE", "ZED"}, {"TYPE", "G"}, {"LASTNAME", "Zed"}});
    auto patient = own(TableNo::Patient, "CODE");
    ASSERT_TRUE(moveTo(*patient, "CODE", "KID1"));
    // The dialog works on KID1's record through a DataSource already put in edit.
    ui::DataSource record(patient.get());
    ASSERT_TRUE(record.edit().ok());
    // The guarantor list hands back New.
    ui::recordWindowLinks().chooseContact = [](QWidget*, ContactView view, bool handBack, bool,
                                               bool) {
        EXPECT_EQ(view, ContactView::Guarantors);
        EXPECT_TRUE(handBack);
        return ui::ListChoice{ui::ResultDialog::kSecondAction, QString(), 0};
    };
    ui::TGuarantorSelectForm dialog(files, &record, "CLIENTTYPE", "CLIENT");
    dialog.CallBack.SetTarget(&record, "CLIENT");
    // Inside the modal run, choosing Patient and then Guarantor before List leaves the guarantor
    // kind selected when the list is asked.
    onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
        d->RadioPatient->click();
        d->RadioGuarantor->click();
        d->ListClick();
    });
    dialog.exec();
    EXPECT_EQ(dialog.ResultCode(), ui::ResultDialog::kSecondAction);
    // Right after the dialog closes the patient still names SMITH; the new guarantor's code
    // arrives only when its own window is closed.
    EXPECT_EQ(patient->asString("CLIENTTYPE"), "G");
    EXPECT_EQ(patient->asString("CLIENT"), "SMITH");

    TGuarantorForm* extra = nullptr;
    // The window opened for the new guarantor is found among the MDI subwindows by its FreeOnClose
    // flag.
    for (QMdiSubWindow* w : main->mdiArea()->subWindowList()) {
        if (auto* g = qobject_cast<TGuarantorForm*>(w); g && g->FreeOnClose) extra = g;
    }
    ASSERT_NE(extra, nullptr);
    EXPECT_TRUE(extra->InsertMode());
    typeCode(*extra, "NEWG");
    type(*extra, "LASTNAME", "Newman");
    QPointer<TGuarantorForm> watch(extra);
    extra->OKClick();
    // Deferred deletes are run so the window's deletion after OK shows through the QPointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watch.isNull());
    EXPECT_EQ(contact("NEWG", "LASTNAME"), "Newman");
    EXPECT_EQ(patient->asString("CLIENT"), "NEWG");

    // The numbered window starts on the code it is given.
    TGuarantorForm* numbered = qobject_cast<TGuarantorForm*>(main->EnsureForm(TGuarantorForm::FormNumber));
    // The start code is set before FormSetup, which then positions the window on ZED.
    numbered->SetStartCode("ZED");
    numbered->FormSetup();
    EXPECT_EQ(numbered->table()->asString("CODE"), "ZED");
}

TEST_F(GuarantorWindow, SelectDialogMovesTheTotalsToSelfAndCancelPutsTheFieldsBack) {
    // One invoice of KID1 with charges 100 and payments -30, and one appointment, both billed to
    // guarantor SMITH.
    add(TableNo::Invoice, {{"INVOICE", "1"}, {"PATIENT", "KID1"}, {"CLIENTTYPE", "G"},
                           {"CLIENT", "SMITH"}, {"CHARGES", "100"}, {"PAYMENTS", "-30"}});
    add(TableNo::Appt, {{"PATIENT", "KID1"}, {"CLIENTTYPE", "G"}, {"CLIENT", "SMITH"}});
    {
        auto c = own(TableNo::Contact, "CODE");
        ASSERT_TRUE(moveTo(*c, "CODE", "SMITH"));
        ASSERT_TRUE(c->edit().ok());
        // SMITH's family totals are set to match: 100 plus -30 leaves a balance of 70.
        ASSERT_TRUE(setValues(*c, {{"FAMILY_FEE", "100"}, {"FAMILY_PAY", "-30"}, {"FAMILY_BAL", "70"}}).ok());
        ASSERT_TRUE(c->post().ok());
    }
    auto patient = own(TableNo::Patient, "CODE");
    ASSERT_TRUE(moveTo(*patient, "CODE", "KID1"));
    ui::DataSource record(patient.get());

    // Cancel after choosing another kind puts back what the record held.
    {
        ui::TGuarantorSelectForm dialog(files, &record, "CLIENTTYPE", "CLIENT");
        onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
            // Checked without a click, by a screen reader's toggle action: the code row still
            // follows the kind.
            toggleAccessibly(d->RadioSelf);
            EXPECT_TRUE(d->EditCode->isHidden());
            toggleAccessibly(d->RadioPatient);
            EXPECT_FALSE(d->EditCode->isHidden());
            EXPECT_EQ(d->LabelCode->text(), "Patient Code");
            d->CancelClick();
        });
        dialog.exec();
        // Result code 0 after Cancel, and KID1's CLIENTTYPE and CLIENT are back to G and SMITH.
        EXPECT_EQ(dialog.ResultCode(), 0);
        EXPECT_EQ(patient->asString("CLIENTTYPE"), "G");
        EXPECT_EQ(patient->asString("CLIENT"), "SMITH");
    }
    {
        ui::TGuarantorSelectForm dialog(files, &record, "CLIENTTYPE", "CLIENT");
        onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
            EXPECT_FALSE(d->EditCode->isHidden());
            // OK takes the kind the screen reader checked.
            toggleAccessibly(d->RadioSelf);
            EXPECT_TRUE(d->EditCode->isHidden());
            d->OKClick();
        });
        dialog.exec();
        EXPECT_EQ(dialog.ResultCode(), 13);
    }
    // OK with Self moves the totals: KID1 is its own party with FAMILY_BAL 70.00, SMITH's balance
    // falls to 0.00, and the appointment now names KID1 with kind S.
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "KID1", "CLIENTTYPE"), "S");
    EXPECT_EQ(valueOf(TableNo::Patient, "CODE", "KID1", "FAMILY_BAL"), "70.00");
    EXPECT_EQ(contact("SMITH", "FAMILY_BAL"), "0.00");
    EXPECT_EQ(valueOf(TableNo::Appt, "PATIENT", "KID1", "CLIENTTYPE"), "S");
    EXPECT_EQ(valueOf(TableNo::Appt, "PATIENT", "KID1", "CLIENT"), "KID1");
}

}  // namespace
}  // namespace tolvenix::test
