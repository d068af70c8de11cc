// The batch payment window's header lists: patient, bill, payment and write-off codes and
// provider, each from its button or F5, putting the chosen code into its edit; the look-up
// hints and the date keys of the header; the notes memo of bills and lines with its spell
// check; and the bill options of a started payment's bill.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTableWidget>
#include <QTableView>
#include <QTest>

#include "bill_session_fixture.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/contracts/contract_form.h"
#include "billing/ui/payments/apply_payments_form.h"
#include "core/data/file_form.h"
#include "core/test_app.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/spelling/spelling_dialog.h"
#include "core/ui/spelling/spelling_form.h"
#include "platform/spelling/hunspell_engine.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"

namespace tolvenix::test {
namespace {

// Drives the batch payment window and the contract window over a practice whose one stored bill,
// numbered "1", belongs to SMITH1 and holds a 100.00 EXAM line dated 1/10/2024. SetUp stores that
// bill and closes its session, then points the global FileForm at the practice files. It builds a
// main window with its record-window and billing-code commands installed and opens a fresh payment
// window; TearDown destroys the payment window before the main window and restores FileForm and
// the record-window links. Tests stage each modal's answer with onNextModal or ChooseInNextList
// before the click or F5 that raises it, because the modal runs inside that call. A started
// payment is ended with New, or with Cancel answered Yes.
class PaymentHandoffs : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        // The bill is written and its session closed before any window opens, so the payment
        // window reads it as stored; later tests start from its 100.00 balance (100 - 10 gives the
        // 90.00 they expect).
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"DATE", "1/10/2024"}, {"AMOUNT", "100"}}));
        ASSERT_TRUE(s->Close());
        // The previous FileForm is kept so TearDown can put it back; in between, anything reading
        // the global sees this practice.
        m_previousFiles = FileForm;
        FileForm = &practice.files;
        // Links are cleared in both SetUp and TearDown, so no test starts with links left by
        // another.
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        // The default form is created with the MDI area as its argument and is not kept by the
        // fixture.
        new ui::TDefaultForm(main->mdiArea());
        main->show();
        ui::InstallRecordWindows(*main, practice.files);
        ui::InstallBillingCodeCommands(*main, practice.files);
        form = std::make_unique<ui::TApplyPaymentsForm>(practice.files);
        form->show();
    }
    void TearDown() override {
        // The payment window goes first, while the main window it was shown beside still exists.
        form.reset();
        main.reset();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        FileForm = m_previousFiles;
    }
    // nth counts down only over buttons whose tooltip matches, because the && skips the decrement
    // otherwise. With nth = 1, the first match turns 1 into 0 and is passed over, and the second
    // match is returned. Fewer matches give nullptr.
    QPushButton* listButton(const QString& hint, int nth = 0) {
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->toolTip() == hint && nth-- == 0) return b;
        return nullptr;
    }
    // The list must open with payments-only checked. textEdited is emitted by hand because setText
    // does not emit it in Qt, and the find field reacts to it.
    static void chooseCode(const QString& code) {
        onNextModal<ui::TCodeList>([code](ui::TCodeList* list) {
            EXPECT_TRUE(list->CheckBoxPayments->isChecked());
            list->ComboBoxSort->setCurrentIndex(0);
            list->EditFind->setText(code);
            emit list->EditFind->textEdited(code);
            list->OKClick();
        });
    }

    // Types over the notes memo, as a user does.
    void typeNotes(const QString& text) {
        // Selecting everything first makes the typed keys replace the memo's whole text.
        form->MemoNotes->selectAll();
        QTest::keyClicks(form->MemoNotes, text);
    }

    std::unique_ptr<ui::TMainForm> main;
    std::unique_ptr<ui::TApplyPaymentsForm> form;
    TFileForm* m_previousFiles = nullptr;
};

TEST_F(PaymentHandoffs, HeaderListsPutTheChosenCodesIntoTheEdits) {
    const QString codes = QStringLiteral("List all billing codes [F5]");
    // Both billing-code buttons share one tooltip, so they are told apart by their order; index 0
    // fills the payment code, as shown below.
    for (QPushButton* b : {listButton("List all patients [F5]"), listButton("List all bills [F5]"),
                           listButton(codes, 0), listButton(codes, 1),
                           listButton("List all providers [F5]")}) {
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(b->isEnabled());
        EXPECT_TRUE(b->isVisible());
    }

    // The choice is staged before the click, since the list runs modally inside it.
    ChooseInNextList<ui::TPatientList>("SMITH1", int(PatientListSort::Code));
    listButton("List all patients [F5]")->click();
    EXPECT_EQ(form->EditPatient->text(), "SMITH1");

    // Row 0 is the practice's only bill, so "1" is expected.
    onNextModal<ui::TInvoiceList>([](ui::TInvoiceList* list) {
        list->DBGrid1->selectRow(0);
        list->BitBtnOK->click();
    });
    QTest::keyClick(form->EditBill, Qt::Key_F5);
    EXPECT_EQ(form->EditBill->text(), "1");

    chooseCode("PAY");
    listButton(codes, 0)->click();
    EXPECT_EQ(form->EditPaymentCode->text(), "PAY");
    chooseCode("WO");
    QTest::keyClick(form->EditWriteOffCode, Qt::Key_F5);
    EXPECT_EQ(form->EditWriteOffCode->text(), "WO");

    ChooseInNextList<ui::TEmployeeList>("RDH", int(EmployeeListSort::Code));
    QTest::keyClick(form->EditProvider, Qt::Key_F5);
    EXPECT_EQ(form->EditProvider->text(), "RDH");
    // Closed without a choice: the edit keeps its code.
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->reject(); });
    listButton("List all providers [F5]")->click();
    EXPECT_EQ(form->EditProvider->text(), "RDH");

    // A started payment hides the lists.
    form->EditAmount->setText("10");
    ASSERT_TRUE(form->SetData());
    EXPECT_FALSE(listButton("List all patients [F5]")->isVisible());
    // Yes answers the message that Cancel raises, so the started payment is given up.
    messages.answer(MessageAnswer::Yes);
    form->BitBtnCancelClick();
}

TEST_F(PaymentHandoffs, BillOptionsShowTheCurrentBillAndThePaymentStaysStarted) {
    form->EditPatient->setText("SMITH1");
    form->EditPaymentCode->setText("PAY");
    form->EditAmount->setText("10");
    // Options stays hidden until a payment has started and there is a current bill.
    EXPECT_FALSE(form->BitBtnOptions->isVisible());
    ASSERT_TRUE(form->SetData());
    ASSERT_TRUE(form->BitBtnOptions->isVisible());
    // Column 5 holds the amount staged for the bill. It is shown back as "10.00" and is applied by
    // New, taking the balance from 100.00 to 90.00.
    form->GridBills->item(0, 5)->setText("10");
    QString provider;
    onNextModal<ui::TBillOptionsForm>([&provider](ui::TBillOptionsForm* options) {
        // The EMPLOYEE control shows the bill's provider; DDS is the provider the bill was stored
        // with.
        if (auto* edit = qobject_cast<QLineEdit*>(options->control("EMPLOYEE")))
            provider = edit->text().trimmed();
        options->reject();
    });
    form->BitBtnOptions->click();
    EXPECT_EQ(provider, "DDS");
    EXPECT_TRUE(form->started());
    EXPECT_EQ(form->GridBills->item(0, 5)->text(), "10.00") << "the staged amount stays";
    form->BitBtnNewClick();
    EXPECT_FALSE(form->started());
    EXPECT_EQ(bill("1", "BALANCE"), "90.00");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(PaymentHandoffs, HeaderHintsAreTakenOnLeavingAndTheDateHasItsPicker) {
    // The window must be active for the focus changes below to act like a user's.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    // Typed text, the hint shown, the edit left: the hinted code is taken.
    const struct {
        QLineEdit* edit;
        const char* typed;
        const char* taken;
    } cases[] = {{form->EditPatient, "SMITH2", "SMITH2"},
                 {form->EditPaymentCode, "PA", "PAY"},
                 {form->EditWriteOffCode, "W", "WO"},
                 {form->EditProvider, "RD", "RDH"}};
    // Each edit gets its partial text and must show the hint panel. Moving focus to the amount
    // takes the hinted code and hides the panel.
    for (const auto& c : cases) {
        c.edit->setFocus();
        c.edit->setText(c.typed);
        EXPECT_TRUE(form->PanelAutoFill->isVisible()) << c.typed;
        form->EditAmount->setFocus();
        EXPECT_EQ(c.edit->text(), c.taken);
        EXPECT_FALSE(form->PanelAutoFill->isVisible());
    }

    // An empty date is today on entering; the spin button steps a day; the picker takes its date.
    form->EditDate->setText(QString());
    form->EditDate->setFocus();
    // Today here is 3/4/2024, with padded fields. The spin button's Up makes it 3/5, and Right in
    // the picker moves it on to 3/6.
    EXPECT_EQ(form->EditDate->dateText(), " 3/ 4/2024");
    form->SpinDate->upButton()->click();
    EXPECT_EQ(form->EditDate->dateText(), " 3/ 5/2024");
    onNextModal<ui::TSelectDateForm>([](ui::TSelectDateForm* picker) {
        QTest::keyClick(picker->grid(), Qt::Key_Right);
        picker->okButton()->click();
    });
    form->ButtonSelectDate->click();
    EXPECT_EQ(form->EditDate->dateText(), " 3/ 6/2024");
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Leaving "Bill No." fills in the bill's patient (only when none is typed) and its provider.
TEST_F(PaymentHandoffs, LeavingTheBillNumberTakesItsPatientAndProvider) {
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->EditProvider->setText("RDH");
    // "99" and "x" match no bill and change nothing. "1" then fills SMITH1, and it replaces the
    // typed RDH with the bill's provider DDS.
    for (const char* typed : {"99", "x", "1"}) {
        form->EditBill->setFocus();
        form->EditBill->setText(typed);
        form->EditAmount->setFocus();
    }
    EXPECT_EQ(form->EditPatient->text(), "SMITH1");
    EXPECT_EQ(form->EditProvider->text(), "DDS");
    // With a patient already typed, leaving the bill number again keeps that patient.
    form->EditPatient->setText("SMITH2");
    form->EditBill->setFocus();
    form->EditAmount->setFocus();
    EXPECT_EQ(form->EditPatient->text(), "SMITH2") << "a typed patient stays";
}

// Coming back to the window shows the bills as they now are (changed from another window).
TEST_F(PaymentHandoffs, ActivatingTheWindowReadsTheBillsAgain) {
    form->EditPatient->setText("SMITH1");
    form->EditPaymentCode->setText("PAY");
    form->EditAmount->setText("10");
    ASSERT_TRUE(form->SetData());
    // Column 3 shows the bill's total; after another 40.00 line is stored from a separate session,
    // reactivating the window must show 140.00.
    ASSERT_EQ(form->GridBills->item(0, 3)->text(), "100.00");
    main->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main.get()));
    {
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1", "1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"DATE", "1/12/2024"}, {"AMOUNT", "40"}}));
        ASSERT_TRUE(s->Close());
    }
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    EXPECT_EQ(form->GridBills->item(0, 3)->text(), "140.00");
    messages.answer(MessageAnswer::Yes);
    form->BitBtnCancelClick();
}

// The memo under the grids keeps the notes of the current bill, and of the current line in the
// detail view; "&Spell" checks it in place and keeps the correction.
TEST_F(PaymentHandoffs, NotesMemoFollowsTheBillOrLineAndIsSpellChecked) {
    QTemporaryDir program, user;
    // Hunspell reads its dictionaries from two empty temporary folders, and the factory builds the
    // spelling form with that engine. The creator is set before the payment window is built again,
    // replacing the one from SetUp.
    main->factory().setCreator(ui::TSpellingForm::FormNumber, [&] {
        return new ui::TSpellingForm(std::make_unique<HunspellEngine>(program.path(), user.path()));
    });
    form = std::make_unique<ui::TApplyPaymentsForm>(practice.files);
    form->show();
    auto* spell = form->MemoNotes->findChild<QAction*>("ActionSpell");
    ASSERT_NE(spell, nullptr);
    EXPECT_TRUE(spell->isEnabled());
    // Before a payment starts there is no current bill, so the memo cannot be typed into.
    EXPECT_TRUE(form->MemoNotes->isReadOnly()) << "no bill before the payment starts";

    form->EditPatient->setText("SMITH1");
    form->EditPaymentCode->setText("PAY");
    form->EditAmount->setText("10");
    ASSERT_TRUE(form->SetData());
    ASSERT_FALSE(form->MemoNotes->isReadOnly());
    typeNotes("Teh check came late");
    // The dialog changes "Teh" to "The". After the check, the corrected text must be in the stored
    // bill's notes.
    onNextModal<ui::TSpellingDialog>([](ui::TSpellingDialog* d) {
        d->EditChangeTo->setText("The");
        d->BtnChange->click();
    });
    spell->trigger();
    EXPECT_EQ(messages.lastText(), ui::kSpellingCompleteMessage);
    EXPECT_EQ(bill("1", "NOTES"), "The check came late") << "kept after the check";

    // The detail view swaps the memo to the current line's notes. Leaving it stores "Line note" on
    // the EXAM line and brings the bill's notes back.
    form->CheckBoxDetail->setChecked(true);
    EXPECT_EQ(form->MemoNotes->toPlainText(), "") << "the line's own notes";
    typeNotes("Line note");
    form->CheckBoxDetail->setChecked(false);
    EXPECT_EQ(form->MemoNotes->toPlainText(), "The check came late");
    EXPECT_EQ(read(TableNo::Tran, "CODE", "EXAM", "NOTES"), "Line note");

    // Another bill of the party: the patient and bill texts follow the current bill.
    {
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH2"));
        ASSERT_TRUE(line(*s, "EXAM", {{"DATE", "1/11/2024"}, {"AMOUNT", "50"}}));
        ASSERT_TRUE(s->Close());
    }
    // Clicking the paid filter reads the grid again, which picks up SMITH2's new bill as row 1
    // with number "2".
    form->CheckBoxPaid->click();  // the grid is read again
    ASSERT_EQ(form->GridBills->rowCount(), 2);
    form->GridBills->setCurrentCell(1, 5);
    EXPECT_TRUE(form->LabelPatient->text().startsWith("SMITH2 - ")) << form->LabelPatient->text().toStdString();
    EXPECT_EQ(form->EditBill->text(), "2");
    EXPECT_EQ(form->MemoNotes->toPlainText(), "");
    form->GridBills->setCurrentCell(0, 5);
    EXPECT_TRUE(form->LabelPatient->text().startsWith("SMITH1 - Smith, Ann"));
    EXPECT_EQ(form->EditBill->text(), "1");

    typeNotes("Paid by check");
    // New writes the notes but applies nothing, since no amount was staged, so the balance stays
    // 100.00.
    form->BitBtnNewClick();
    EXPECT_EQ(bill("1", "NOTES"), "Paid by check") << "kept when the payment is written";
    EXPECT_EQ(bill("1", "BALANCE"), "100.00") << "nothing applied";
    EXPECT_TRUE(form->MemoNotes->toPlainText().isEmpty());
}

// The finance-charge and contract windows share their fields: each code edit has its hint and
// its list (button and F5, the focus moving on after a choice), each date its picker.
TEST_F(PaymentHandoffs, ChargeRunFieldsHaveHintsListsAndDatePickers) {
    // The contract window is created without an owner here and deleted at the end of the test.
    auto* run = new ui::TContractForm(practice.files);
    run->show();
    run->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run));
    run->Fields.EditCode->setFocus();
    run->Fields.EditCode->setText("EX");
    EXPECT_TRUE(run->PanelAutoFill->isVisible());
    run->Fields.EditPatientFrom->setFocus();
    EXPECT_EQ(run->Fields.EditCode->text(), "EXAM");

    onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
        // From this window the code list opens with every code, unlike the payment window's
        // payments-only list.
        EXPECT_FALSE(list->CheckBoxPayments->isChecked()) << "every code, not payments only";
        list->ComboBoxSort->setCurrentIndex(0);
        list->EditFind->setText("CLEAN");
        emit list->EditFind->textEdited("CLEAN");
        list->OKClick();
    });
    QTest::keyClick(run->Fields.EditCode, Qt::Key_F5);
    EXPECT_EQ(run->Fields.EditCode->text(), "CLEAN");
    // After each list choice the focus moves on to the next field in tab order.
    EXPECT_EQ(run->focusWidget(), run->EditEffective);

    ChooseInNextList<ui::TPatientList>("SMITH2", int(PatientListSort::Code));
    QTest::keyClick(run->Fields.EditPatientFrom, Qt::Key_F5);
    EXPECT_EQ(run->Fields.EditPatientFrom->text(), "SMITH2");
    EXPECT_EQ(run->focusWidget(), run->Fields.EditPatientTo);
    ChooseInNextList<ui::TPatientList>("SMITH2", int(PatientListSort::Code));
    QTest::keyClick(run->Fields.EditPatientTo, Qt::Key_F5);
    EXPECT_EQ(run->focusWidget(), run->Fields.EditProviderFrom);
    ChooseInNextList<ui::TEmployeeList>("RDH", int(EmployeeListSort::Code));
    QTest::keyClick(run->Fields.EditProviderFrom, Qt::Key_F5);
    EXPECT_EQ(run->Fields.EditProviderFrom->text(), "RDH");
    EXPECT_EQ(run->focusWidget(), run->Fields.EditProviderTo);

    onNextModal<ui::TSelectDateForm>([](ui::TSelectDateForm* picker) {
        QTest::keyClick(picker->grid(), Qt::Key_Right);
        picker->okButton()->click();
    });
    run->findChild<QPushButton*>("EditLastChargePick")->click();
    // The picker opens on yesterday, and one Right gives 3/4/2024.
    EXPECT_EQ(run->EditLastCharge->dateText(), " 3/ 4/2024") << "the day after yesterday";
    EXPECT_TRUE(messages.shown().isEmpty());

    // Tab goes down the rows as shown.
    run->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(run));
    run->Fields.EditCode->setFocus();
    QList<QWidget*> tabs{QApplication::focusWidget()};
    // The walk stops after ten widgets or when no widget has focus. The expected list is the rows'
    // order, top to bottom.
    while (tabs.size() < 10 && tabs.last()) {
        QTest::keyClick(tabs.last(), Qt::Key_Tab);
        tabs << QApplication::focusWidget();
    }
    EXPECT_EQ(tabs, (QList<QWidget*>{run->Fields.EditCode, run->EditEffective, run->EditLastCharge,
                                     run->Fields.EditType1, run->Fields.EditType2,
                                     run->Fields.EditPatientFrom, run->Fields.EditPatientTo,
                                     run->Fields.EditProviderFrom, run->Fields.EditProviderTo,
                                     run->EditContractType}));
    delete run;
}

}  // namespace
}  // namespace tolvenix::test
