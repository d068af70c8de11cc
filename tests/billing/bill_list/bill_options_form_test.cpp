// The bill options dialog: the provider check on every storing close, Cancel, the captions and
// Update Patient.
#include <gtest/gtest.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "billing/bill_list/bill_options_rules.h"
#include "billing/billing_practice.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "core/shell/messages.h"
#include "core/test_app.h"
#include "patients/next_list_choice.h"
#include "core/data/file_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/ui/lists/contact_list.h"
#include "patients/ui/guarantor/guarantor_select_form.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"

namespace tolvenix::test {
namespace {

// One provider (DRA), one contact (DELTA), one patient (P1) and bill 7 of P1 under DRA. Each test
// drives the dialog on these rows, and m_messages records each message the dialog shows.
class BillOptions : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(addRow(m_practice[TableNo::Employee], {{"EMPLOYEE", "DRA"}}).ok());
        ASSERT_TRUE(addRow(m_practice[TableNo::Contact], {{"CODE", "DELTA"}, {"COMPANY", "Delta Dental"}}).ok());
        ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "P1"}, {"LASTNAME", "Li"}, {"FIRSTNAME", "Mary"}}).ok());
        m_bills = OwnCursor(m_practice, TableNo::Invoice);
        ASSERT_TRUE(addRow(*m_bills, {{"INVOICE", "7"}, {"PATIENT", "P1"}, {"EMPLOYEE", "DRA"}}).ok());
        m_patients = OwnCursor(m_practice, TableNo::Patient, "CODE");
        ASSERT_TRUE(moveTo(*m_patients, "CODE", "P1"));
    }

    // Runs the dialog; `act` drives it once it is up.
    int run(const std::function<void(ui::TBillOptionsForm*)>& act,
            std::function<void(const QString&, int32_t)> billingWindow = {}) {
        // The callback is registered before the dialog is shown, so it runs once the modal dialog
        // is up. The return value is the dialog's result.
        onNextModal<ui::TBillOptionsForm>(act);
        ui::BillOptionsRequest request;
        // The test's own cursors go in: the bill row being edited and the patient cursor already
        // on P1.
        request.bill = m_bills.get();
        request.patient = m_patients.get();
        request.billingWindow = std::move(billingWindow);
        return ui::ShowBillOptions(m_practice.files, request, nullptr);
    }

    // Types as a user would: setText alone does not emit textEdited, so the signal is sent by
    // hand. Taking the focus and then clearing it runs whatever the dialog does when a field is
    // entered and left.
    static void type(ui::TBillOptionsForm* form, const char* field, const QString& text) {
        auto* edit = qobject_cast<QLineEdit*>(form->control(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setFocus();
        edit->setText(text);
        emit edit->textEdited(text);
        edit->clearFocus();
    }

    PracticeFiles m_practice{{TableNo::Employee, TableNo::Contact, TableNo::Patient,
                              TableNo::Invoice, TableNo::BillHistory}};
    // These cursors outlive the dialog, so each test can read the bill and the patient back after
    // it closes.
    std::unique_ptr<db::Cursor> m_bills, m_patients;
    ScriptedMessages m_messages;
};

// The close box stores like OK and so checks the provider too. With EMPLOYEE blank, both the close
// box and OK warn and keep the dialog up. Once DRA is typed back, the close box stores INS1_CODE
// DELTA.
TEST_F(BillOptions, EveryStoringCloseChecksTheProvider) {
    bool stayed = false;
    run([&](ui::TBillOptionsForm* form) {
        type(form, "EMPLOYEE", "");
        form->reject();  // the close box
        stayed = form->isVisible();
        EXPECT_EQ(m_messages.lastText(), "Invalid provider entered.");
        form->OKClick();
        stayed = stayed && form->isVisible();
        type(form, "EMPLOYEE", "DRA");
        type(form, "INS1_CODE", "DELTA");
        form->reject();
    });
    EXPECT_TRUE(stayed);
    // Exactly two messages: one for the close box and one for OK. The final close, with a valid
    // provider, shows none.
    EXPECT_EQ(m_messages.shown().size(), 2);
    // Rereads the row, so the check sees what the dialog wrote and not what the cursor had in
    // memory.
    ASSERT_TRUE(m_bills->refresh().ok());
    EXPECT_EQ(m_bills->state(), db::CursorState::Browse);
    EXPECT_EQ(m_bills->asString("INS1_CODE"), "DELTA");
}

// Cancel skips the provider check entirely: the blank provider brings no message, and neither edit
// reaches the bill.
TEST_F(BillOptions, CancelLeavesTheBillAsItWas) {
    run([&](ui::TBillOptionsForm* form) {
        type(form, "EMPLOYEE", "");
        type(form, "INS1_CODE", "DELTA");
        form->CancelClick();
    });
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_EQ(m_bills->state(), db::CursorState::Browse);
    EXPECT_EQ(m_bills->asString("EMPLOYEE"), "DRA");
    EXPECT_EQ(m_bills->asString("INS1_CODE"), "");
}

// DRB is added so that choosing it from the list changes the provider away from the DRA the bill
// starts with.
TEST_F(BillOptions, TheEmployeeListPutsTheChosenProviderOnTheBill) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Employee], {{"EMPLOYEE", "DRB"}}).ok());
    QString shown;
    run([&](ui::TBillOptionsForm* form) {
        auto* list = form->findChild<QToolButton*>("SpeedButtonProvider");
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(list->isEnabled());
        // The choice is queued before the click, so the list the button opens picks DRB in code
        // order and closes.
        ChooseInNextList<ui::TEmployeeList>("DRB", int(EmployeeListSort::Code));
        list->click();
        shown = qobject_cast<QLineEdit*>(form->control("EMPLOYEE"))->text().trimmed();
        form->OKClick();
    });
    EXPECT_EQ(shown, "DRB");
    // Going to the bill's own record number rereads it from the file.
    ASSERT_TRUE(m_bills->goTo(m_bills->recordNumber()).ok());
    EXPECT_EQ(QString::fromStdString(m_bills->asString("EMPLOYEE")).trimmed(), "DRB");
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// AETNA is an insurance company (TYPE "I"), and DELTA has no type. The address lists open through
// the record windows, so the global FileForm is pointed at this practice and the links are cleared
// first. Both are put back after the main window's scope ends.
TEST_F(BillOptions, TheAddressListsTypeTheChosenInsurerAndFacility) {
    ASSERT_TRUE(addRow(m_practice[TableNo::Contact],
                       {{"CODE", "AETNA"}, {"COMPANY", "Aetna"}, {"TYPE", "I"}})
                    .ok());
    TFileForm* previous = FileForm;
    FileForm = &m_practice.files;
    ui::recordWindowLinks() = ui::RecordWindowLinks{};
    {
        ui::TMainForm main(ui::MainFormSeams{});
        ui::InstallRecordWindows(main, m_practice.files);
        QString company;
        run([&](ui::TBillOptionsForm* form) {
            QList<QToolButton*> lists;
            for (const char* field : {"INS1_CODE", "INS2_CODE", "INS3_CODE", "FACILITY"})
                lists << form->findChild<QToolButton*>(QStringLiteral("SpeedButton") + field);
            for (QToolButton* b : lists) {
                ASSERT_NE(b, nullptr);
                EXPECT_TRUE(b->isEnabled());
            }
            // The insurer's list shows insurance companies only, without New, Edit, Delete.
            onNextModal<ui::TContactList>([](ui::TContactList* list) {
                EXPECT_TRUE(list->newButton()->isHidden());
                list->okButton()->click();
            });
            lists[0]->click();
            company = form->LabelCompany[0]->text();
            // The facility list is not narrowed to insurers, so DELTA can be chosen there.
            ChooseInNextList<ui::TContactList>("DELTA", int(ContactListSort::Code));
            lists[3]->click();
            form->OKClick();
        });
        EXPECT_EQ(company, "Aetna");
    }
    // The main window is already destroyed here, so the links are cleared and FileForm is restored
    // only after the last window that used them is gone.
    ui::recordWindowLinks() = ui::RecordWindowLinks{};
    FileForm = previous;
    ASSERT_TRUE(m_bills->goTo(m_bills->recordNumber()).ok());
    EXPECT_EQ(QString::fromStdString(m_bills->asString("INS1_CODE")).trimmed(), "AETNA");
    EXPECT_EQ(QString::fromStdString(m_bills->asString("FACILITY")).trimmed(), "DELTA");
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// The group titles start as plain captions. Typing DELTA adds " - DELTA" to the first title and
// shows the company's name. On OK the billingWindow callback gets the bill's provider code, DRA.
TEST_F(BillOptions, OKTellsTheBillingWindowAndCaptionsFollowTheCodes) {
    QString provider;
    QStringList captions;
    run(
        [&](ui::TBillOptionsForm* form) {
            captions << form->GroupInsurer[0]->title() << form->GroupInsurer[1]->title();
            type(form, "INS1_CODE", "DELTA");
            captions << form->GroupInsurer[0]->title() << form->LabelCompany[0]->text();
            form->OKClick();
        },
        [&](const QString& code, int32_t) { provider = code; });
    EXPECT_EQ(captions, (QStringList{"&Primary Insurance", "&Secondary Insurance",
                                     "&Primary Insurance - DELTA", "Delta Dental"}));
    EXPECT_EQ(provider, "DRA");
}

TEST_F(BillOptions, UpdatePatientCopiesTheInsuranceBlocks) {
    run([&](ui::TBillOptionsForm* form) {
        type(form, "INS1_CODE", "DELTA");
        type(form, "INS1_ID", "X-123");
        // Copies the bill's insurance blocks into P1's patient record while the dialog is still
        // open. The patient is reread after the dialog closes to confirm it.
        form->UpdatePatientClick();
        form->OKClick();
    });
    ASSERT_TRUE(moveTo(*m_patients, "CODE", "P1"));
    EXPECT_EQ(m_patients->asString("INS1_CODE"), "DELTA");
    EXPECT_EQ(m_patients->asString("INS1_ID"), "X-123");
}

// The insured party of each insurer through "Select Responsible Party", as the record windows
// install it: "Self" is the bill's patient, another patient is typed, and a cancel puts back a
// self party whole (a bill has no code of its own for the dialog to fall back on).
TEST_F(BillOptions, TheResponsiblePartyDialogChoosesEachInsuredParty) {
    // P2 gives the third insurer a party other than the bill's patient. Insurer 1 is preset to
    // self, P1, so the first dialog opens on Self.
    ASSERT_TRUE(addRow(m_practice[TableNo::Patient], {{"CODE", "P2"}, {"LASTNAME", "Li"}, {"FIRSTNAME", "Wei"}}).ok());
    ASSERT_TRUE(m_bills->edit().ok());
    ASSERT_TRUE(m_bills->setString("INS1_GTYPE", "S").ok());
    ASSERT_TRUE(m_bills->setString("INS1_GUAR", "P1").ok());
    ASSERT_TRUE(m_bills->post().ok());
    TFileForm* previous = FileForm;
    FileForm = &m_practice.files;
    ui::recordWindowLinks() = ui::RecordWindowLinks{};
    QStringList insured;
    {
        ui::TMainForm main(ui::MainFormSeams{});
        ui::InstallRecordWindows(main, m_practice.files);
        run([&](ui::TBillOptionsForm* form) {
            for (int i = 1; i <= 3; ++i) {
                auto* b = form->findChild<QToolButton*>(QStringLiteral("SpeedButtonParty%1").arg(i));
                ASSERT_NE(b, nullptr);
                EXPECT_TRUE(b->isEnabled());
            }
            // The cancel comes after choosing Patient, so it must put back the whole self party:
            // the label stays "Li, Mary " and the stored pair stays S P1.
            onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
                EXPECT_TRUE(d->RadioSelf->isChecked());
                d->RadioPatient->click();
                d->BitBtnCancel->click();
            });
            // F5 in the insured-party edit opens the same dialog as the button does.
            QTest::keyClick(qobject_cast<QLineEdit*>(form->control("INS1_GUAR")), Qt::Key_F5);
            insured << form->LabelInsured[0]->text();
            onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
                d->RadioSelf->click();
                d->BitBtnOK->click();
            });
            // Self on the second insurer fills in the bill's patient, P1, giving S P1.
            form->SelectPartyClick(2);
            insured << form->LabelInsured[1]->text();
            // Typing P2 with textEdited, as a user would, makes the third insurer's party the
            // patient P2, stored as P P2.
            onNextModal<ui::TGuarantorSelectForm>([](ui::TGuarantorSelectForm* d) {
                d->RadioPatient->click();
                d->EditCode->setText("P2");
                emit d->EditCode->textEdited("P2");
                d->BitBtnOK->click();
            });
            form->findChild<QToolButton*>("SpeedButtonParty3")->click();
            insured << form->LabelInsured[2]->text();
            form->OKClick();
        });
    }
    // The party dialog of the patient form, the record window links and FileForm are all reset
    // here, so the next test starts without them.
    ui::TPatientForm::setPartyDialog({});
    ui::recordWindowLinks() = ui::RecordWindowLinks{};
    FileForm = previous;
    EXPECT_EQ(insured, (QStringList{"Li, Mary ", "Li, Mary ", "Li, Wei "}));
    ASSERT_TRUE(m_bills->goTo(m_bills->recordNumber()).ok());
    const QStringList stored{
        QString::fromStdString(m_bills->asString("INS1_GTYPE") + m_bills->asString("INS1_GUAR")),
        QString::fromStdString(m_bills->asString("INS2_GTYPE") + m_bills->asString("INS2_GUAR")),
        QString::fromStdString(m_bills->asString("INS3_GTYPE") + m_bills->asString("INS3_GUAR"))};
    // Each pair is the party type followed by the code.
    EXPECT_EQ(stored, (QStringList{"SP1", "SP1", "PP2"}));
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// F5 in the provider edit opens the employee list as its button does.
TEST_F(BillOptions, FiveInTheProviderEditOpensTheEmployeeList) {
    // DRB is added so the F5 choice is seen as a change from DRA.
    ASSERT_TRUE(addRow(m_practice[TableNo::Employee], {{"EMPLOYEE", "DRB"}}).ok());
    run([&](ui::TBillOptionsForm* form) {
        ChooseInNextList<ui::TEmployeeList>("DRB", int(EmployeeListSort::Code));
        QTest::keyClick(qobject_cast<QLineEdit*>(form->control("EMPLOYEE")), Qt::Key_F5);
        form->OKClick();
    });
    ASSERT_TRUE(m_bills->goTo(m_bills->recordNumber()).ok());
    EXPECT_EQ(QString::fromStdString(m_bills->asString("EMPLOYEE")).trimmed(), "DRB");
}

}  // namespace
}  // namespace tolvenix::test
