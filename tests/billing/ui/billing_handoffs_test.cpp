// The billing window's hand-offs to the patients' windows: the patient and employee lists of
// the header, the bill list, the bill options, the code list of the lines, the billing alerts of
// a new bill, "&Recall..." and the dictation of the line's and the bill's notes.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include <QAction>
#include <QCheckBox>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "bill_session_fixture.h"
#include "billing/ui/bill_list/invoice_list.h"
#include "billing/ui/bill_options/bill_options_form.h"
#include "billing/ui/claims/bill_status_form.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/codes/code_list.h"
#include "billing/ui/codes/billing_code_commands.h"
#include "billing/ui/item_pay_form.h"
#include "core/data/file_form.h"
#include "core/text/currency_text.h"
#include "core/text/decimal_text.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/test_app.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "patients/next_list_choice.h"
#include "patients/ui/dictation/dictation_form.h"
#include "patients/patient/patient_texts.h"
#include "patients/ui/dictation/dictation_start.h"
#include "patients/ui/guarantor/guarantor_form.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "patients/ui/patient/patient_form.h"
#include "patients/ui/record/record_links.h"
#include "patients/ui/record/record_windows.h"
#include "patients/ui/reminders/alert_form.h"
#include "patients/ui/reminders/recall_form.h"
#include "platform/dictation/pocketsphinx_engine.h"

namespace tolvenix::test {
namespace {

using ui::TBillingForm;

// Fixture for every test below: a shown main window with the record windows, the billing code
// commands and the billing window links installed, plus one billing window built on the test
// practice's files. The tests also use practice, messages and helpers such as line() and addRow()
// without qualification.
class BillingHandoffs : public ::testing::Test, public BillPractice {
protected:
    // Runs in this order: the global FileForm is pointed at the practice's files, keeping the old
    // value for TearDown. The record window links are emptied so nothing from an earlier test
    // carries over. The main window is then built and shown, and the installs are made, all before
    // the billing form is created and set up.
    void SetUp() override {
        EnsureTestApplication();
        m_previousFiles = FileForm;
        FileForm = &practice.files;
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        main = std::make_unique<ui::TMainForm>(ui::MainFormSeams{});
        // The default form is created with the MDI area as its parent, so the area owns it and it
        // goes when main is reset.
        new ui::TDefaultForm(main->mdiArea());
        main->resize(1100, 800);
        main->show();
        ui::InstallRecordWindows(*main, practice.files);
        ui::InstallBillingCodeCommands(*main, practice.files);
        ui::LinkBillingWindows();
        // The fixture's own billing window; TearDown deletes it explicitly.
        form = new TBillingForm(practice.files, ui::TChildForm::Lifetime::FreedOnClose);
        form->FormSetup();
        form->show();
    }
    // Any line being edited is cancelled, then any open bill is closed before the window goes. The
    // result of BitBtnNewClick is ignored because a test may end with no bill open. The form is
    // deleted while main still exists, and the global state changed in SetUp is put back last.
    void TearDown() override {
        form->session()->CancelLine();
        (void)form->BitBtnNewClick();
        delete form;
        main.reset();
        ui::recordWindowLinks() = ui::RecordWindowLinks{};
        // The dictation test installs engines that live on its own stack, so the installed engine
        // is cleared here.
        SpeechEngine::install(nullptr);
        FileForm = m_previousFiles;
    }
    // Returns the first button under the billing form whose tooltip equals hint exactly, or
    // nullptr if none does; callers assert on the result before clicking.
    QAbstractButton* headerButton(const QString& hint) {
        for (QAbstractButton* b : form->findChildren<QAbstractButton*>())
            if (b->toolTip() == hint) return b;
        return nullptr;
    }
    // Matches the text "Voice Dictation" exactly, so a button labelled "&Voice Dictation" (as in
    // the bill options dialog) is not found here.
    QPushButton* dictationButton() {
        for (QPushButton* b : form->findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Voice Dictation")) return b;
        return nullptr;
    }

    // Owns the main window; reset in TearDown after the billing form is deleted.
    std::unique_ptr<ui::TMainForm> main;
    // Raw pointer to the fixture's billing window, deleted in TearDown.
    TBillingForm* form = nullptr;
    // Value of the global FileForm before SetUp, restored at the end of TearDown.
    TFileForm* m_previousFiles = nullptr;
};

// Claims management's "Edit Bill...": the list shows a bill's new balance as soon as the
// billing window closes the bill (New), not only when that window closes.
TEST_F(BillingHandoffs, ClaimsManagementShowsTheNewBalanceOnceTheBillIsClosed) {
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    // Opening needs both the patient and the provider in the header.
    ASSERT_TRUE(form->OpenBill());
    // One EXAM line of 20, which is the balance the claims list shows next.
    ASSERT_TRUE(line(*form->session(), "EXAM", {{"AMOUNT", "20"}}));
    ASSERT_TRUE(form->BitBtnNewClick());

    // Claims management opens as an MDI child, so it is looked up among the area's children.
    main->runCommand(ui::Command::ClaimsManagement);
    auto* claims = main->mdiArea()->findChild<ui::TBillStatusForm*>();
    ASSERT_NE(claims, nullptr);
    QAbstractItemModel* rows = claims->DBGrid1->model();
    ASSERT_EQ(rows->rowCount(), 1);
    // The balance is read from the last column of the claims grid.
    const int balance = rows->columnCount() - 1;
    // Cell text is trimmed because the check is on the figure alone.
    EXPECT_EQ(rows->index(0, balance).data().toString().trimmed(), "20.00");

    // Snapshot of the billing windows before Edit Bill, so the one it opens can be told apart from
    // the fixture's form by difference.
    const QList<TBillingForm*> before = main->mdiArea()->findChildren<TBillingForm*>();
    claims->EditBillClick();
    TBillingForm* opened = nullptr;
    for (TBillingForm* billing : main->mdiArea()->findChildren<TBillingForm*>())
        if (!before.contains(billing)) opened = billing;
    ASSERT_NE(opened, nullptr);
    // Edit Bill hands over an open bill, not just a filled header.
    ASSERT_EQ(opened->phase(), TBillingForm::Phase::BillOpen);
    // A second EXAM line of 15, so the expected balance is 20 + 15 = 35.00.
    ASSERT_TRUE(line(*opened->session(), "EXAM", {{"AMOUNT", "15"}}));
    ASSERT_TRUE(opened->BitBtnNewClick());
    // The window is still open here, so the 35.00 below comes from the bill closing, not from the
    // window closing.
    EXPECT_TRUE(opened->isVisible());
    // Still one row: the same bill is updated in place, not listed again.
    ASSERT_EQ(rows->rowCount(), 1);
    EXPECT_EQ(rows->index(0, balance).data().toString().trimmed(), "35.00");
    opened->close();
    claims->close();
}

TEST_F(BillingHandoffs, HeaderListsPutTheChosenCodesIntoTheEdits) {
    // The patient list button is found by its tooltip, the provider one by its object name.
    QAbstractButton* patients = headerButton("List all patients [F5]");
    QAbstractButton* providers = form->findChild<QToolButton*>("SpeedButtonProvider");
    ASSERT_NE(patients, nullptr);
    ASSERT_NE(providers, nullptr);
    EXPECT_TRUE(patients->isEnabled());
    EXPECT_TRUE(providers->isEnabled());

    // The choice is queued before the click because the list runs modally and the click returns
    // only after it closes.
    ChooseInNextList<ui::TPatientList>("JONES1", int(PatientListSort::Code));
    patients->click();
    EXPECT_EQ(form->MaskEditPatient->text(), "JONES1");

    // F5 in the provider edit does the same as its button; a list closed without a choice
    // leaves the edit alone.
    ChooseInNextList<ui::TEmployeeList>("RDH", int(EmployeeListSort::Code));
    QTest::keyClick(form->MaskEditProvider, Qt::Key_F5);
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");
    // Rejecting the employee list tests the no-choice case: the RDH chosen just before must
    // survive.
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) { list->reject(); });
    providers->click();
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");

    ChooseInNextList<ui::TPatientList>("SMITH2", int(PatientListSort::Code));
    // F5 in the patient edit behaves like the patient list button.
    QTest::keyClick(form->MaskEditPatient, Qt::Key_F5);
    EXPECT_EQ(form->MaskEditPatient->text(), "SMITH2");
}

// Picks the given row of the next bill list (newest first) with OK.
void ChooseBillRow(int row) {
    // Rows follow the list's order, so 0 is the newest bill and 1 the one before it.
    onNextModal<ui::TInvoiceList>([row](ui::TInvoiceList* list) {
        list->DBGrid1->selectRow(row);
        list->BitBtnOK->click();
    });
}

TEST_F(BillingHandoffs, TheBillListPutsTheChosenBillIntoTheHeaderOrOpensIt) {
    // Bill numbers in creation order: numbers[0] is the DDS bill, numbers[1] the RDH bill.
    std::vector<QString> numbers;
    for (int i = 0; i < 2; ++i) {
        form->MaskEditPatient->setText("JONES1");
        // Each bill gets a different provider so the test can tell which bill a choice filled in.
        form->MaskEditProvider->setText(i == 0 ? "DDS" : "RDH");
        ASSERT_TRUE(form->OpenBill());
        numbers.push_back(form->MaskEditBill->text());
        ASSERT_TRUE(line(*form->session(), "EXAM"));
        ASSERT_TRUE(form->BitBtnNewClick());
    }
    // Both bills are closed before the list is used, so the list is opened from header entry.
    QAbstractButton* bills = headerButton("List all bills [F7]");
    ASSERT_NE(bills, nullptr);
    ASSERT_TRUE(bills->isEnabled());

    // Header entry: the older bill (second row) goes into the edit with its provider.
    form->MaskEditPatient->setText("JONES1");
    // Row 1 is the older bill, numbers[0], whose provider is DDS.
    ChooseBillRow(1);
    bills->click();
    // From the header the list only fills the edits; no bill is opened.
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(form->MaskEditBill->text(), numbers[0]);
    EXPECT_EQ(form->MaskEditProvider->text(), "DDS");

    // A list closed without a choice leaves the edit alone (F5 in the bill edit).
    onNextModal<ui::TInvoiceList>([](ui::TInvoiceList* list) { list->BitBtnCancel->click(); });
    QTest::keyClick(form->MaskEditBill, Qt::Key_F5);
    EXPECT_EQ(form->MaskEditBill->text(), numbers[0]);

    // With a bill open, F7 closes it and opens the chosen one.
    ASSERT_TRUE(form->OpenBill());
    ChooseBillRow(0);
    // F7 is sent to the lines grid, with row 0 (the newest bill, numbers[1]) queued as the choice.
    QTest::keyClick(form->DBGrid1, Qt::Key_F7);
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    // The open bill's invoice number is read as a number and formatted back to text to compare it
    // with the edit's text.
    EXPECT_EQ(QString::number(form->session()->bill().asNumber("INVOICE")), numbers[1]);
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");
    // Switching bills this way is expected to raise no message box.
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(BillingHandoffs, BillOptionsChangeTheOpenBillsProviderAndTheBoxOpensThemToo) {
    form->MaskEditPatient->setText("JONES1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(line(*form->session(), "EXAM"));
    // Kept to find this bill in the invoice table after it is closed.
    const double number = form->session()->billNumber();
    ASSERT_TRUE(form->BitBtnBilling->isEnabled());
    bool sawBill = false;
    // Runs inside the modal options dialog: it records whether the provider field showed the
    // bill's DDS, then replaces it with RDH.
    onNextModal<ui::TBillOptionsForm>([&sawBill](ui::TBillOptionsForm* options) {
        auto* provider = qobject_cast<QLineEdit*>(options->control("EMPLOYEE"));
        // A failing ASSERT here only leaves the lambda, so OKClick is skipped and sawBill stays
        // false, which the outer check then reports.
        ASSERT_NE(provider, nullptr);
        sawBill = provider->text().trimmed() == "DDS";
        // Focus in, setText, an explicit textEdited and focus out together stand in for typing,
        // since setText alone does not emit textEdited.
        provider->setFocus();
        provider->setText("RDH");
        emit provider->textEdited("RDH");
        provider->clearFocus();
        options->OKClick();
    });
    form->BitBtnBilling->click();
    EXPECT_TRUE(sawBill);
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");
    // The header label is expected to follow the new provider as well as the edit.
    EXPECT_TRUE(form->findChild<QLabel*>("LabelHeader")->text().contains("RDH"));

    // Closing the bill keeps the provider the options gave it.
    ASSERT_TRUE(form->BitBtnNewClick());
    db::Cursor& bills = practice[TableNo::Invoice];
    // Moves the invoice cursor to the closed bill so its stored provider can be read.
    ASSERT_TRUE(FindNumber(bills, "INVOICE", number));
    EXPECT_EQ(QString::fromStdString(bills.asString("EMPLOYEE")).trimmed(), "RDH");

    // A click on the "Bill To" box opens the same dialog; cancelling changes nothing.
    form->MaskEditBill->setText(QString::number(number, 'f', 0));
    form->MaskEditProvider->setText("RDH");
    ASSERT_TRUE(form->OpenBill());
    bool opened = false;
    onNextModal<ui::TBillOptionsForm>([&opened](ui::TBillOptionsForm* options) {
        opened = true;
        options->reject();
    });
    // The "Bill To" group box is found by object name and clicked like a button.
    auto* box = form->findChild<QGroupBox*>("GroupBoxBillTo");
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton);
    EXPECT_TRUE(opened);
    // The dialog was rejected, so RDH from the first part is still the provider.
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(BillingHandoffs, F5InTheCodeColumnPutsTheChosenCodeIntoTheLineWithItsFee) {
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    // currentIndex() has row -1 when nothing is current, so this falls back to row 0.
    const int row = std::max(0, form->DBGrid1->currentIndex().row());
    // Queues a code list choice: sort 0 is selected and the code typed into the find edit.
    // textEdited is emitted by hand because setText does not emit it. OK then takes the row found.
    auto chooseCode = [](const QString& code) {
        onNextModal<ui::TCodeList>([code](ui::TCodeList* list) {
            list->ComboBoxSort->setCurrentIndex(0);
            list->EditFind->setText(code);
            emit list->EditFind->textEdited(code);
            list->OKClick();
        });
    };
    // Closed without a choice: the line keeps its (empty) code.
    onNextModal<ui::TCodeList>([](ui::TCodeList* list) { list->reject(); });
    // The current cell is put on the Code column before F5, since this test expects F5 there to
    // open the code list.
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, ui::BillLinesModel::Code));
    QTest::keyClick(form->DBGrid1, Qt::Key_F5);
    // The rejected list leaves the new line's code blank.
    EXPECT_EQ(QString::fromStdString(form->session()->lines().asString("CODE")).trimmed(), "");

    chooseCode("EXAM");
    form->DBGrid1->setCurrentIndex(form->DBGrid1->model()->index(row, ui::BillLinesModel::Code));
    QTest::keyClick(form->DBGrid1, Qt::Key_F5);
    db::Cursor& lines = form->session()->lines();
    EXPECT_EQ(QString::fromStdString(lines.asString("CODE")).trimmed(), "EXAM");
    // After a choice the current cell moves to a column past Code.
    EXPECT_GT(form->DBGrid1->currentIndex().column(), int(ui::BillLinesModel::Code));
    EXPECT_DOUBLE_EQ(lines.asNumber("AMOUNT"), 100.0) << "leaving the code fills its fee";
    // With a code and a fee the line can be settled.
    EXPECT_TRUE(form->session()->SettleLine());
    EXPECT_TRUE(messages.shown().isEmpty());
}

// The provider cell's list is the employee list; a cell being typed in gives up its editor
// to the list (its ellipsis button), so the choice is what stays in the line.
TEST_F(BillingHandoffs, TheCellListsPutTheChosenCodeIntoTheLineEvenWhileTyping) {
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    QAbstractItemModel* model = form->DBGrid1->model();
    db::Cursor& lines = form->session()->lines();
    auto text = [&](const char* field) {
        return QString::fromStdString(lines.asString(field)).trimmed();
    };

    // Queued before F5 in the Provider column, which opens the employee list.
    ChooseInNextList<ui::TEmployeeList>("RDH", int(EmployeeListSort::Code));
    form->DBGrid1->setCurrentIndex(model->index(0, ui::BillLinesModel::Provider));
    QTest::keyClick(form->DBGrid1, Qt::Key_F5);
    EXPECT_EQ(text("EMPLOYEE"), "RDH");
    // After the provider is chosen, the current cell moves to the Code column.
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), int(ui::BillLinesModel::Code));

    // Typing in the code cell, then its ellipsis button: the typed text gives way to the choice.
    const QModelIndex code = model->index(0, ui::BillLinesModel::Code);
    // Opens the cell's editor; the only line edit under the viewport is that editor.
    form->DBGrid1->edit(code);
    auto* editor = form->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // Typed but not committed, so the list's choice must replace it rather than sit beside it.
    editor->setText("XR");
    ASSERT_EQ(editor->actions().size(), 1) << "the cell's ellipsis button";
    onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
        list->ComboBoxSort->setCurrentIndex(0);
        list->EditFind->setText("EXAM");
        emit list->EditFind->textEdited("EXAM");
        list->OKClick();
    });
    // Triggering the editor's one action runs the code list modally with the queued choice.
    editor->actions().first()->trigger();
    // Lets queued events run so the editor's commit and close are done before the checks.
    QApplication::processEvents();
    EXPECT_EQ(text("CODE"), "EXAM");
    EXPECT_DOUBLE_EQ(lines.asNumber("AMOUNT"), 100.0) << "leaving the code fills its fee";
    // No line edit is left under the viewport once the choice is taken.
    EXPECT_EQ(form->DBGrid1->viewport()->findChild<QLineEdit*>(), nullptr) << "editor closed";

    // F5 in the provider cell's editor does the same as its button.
    form->DBGrid1->setCurrentIndex(model->index(0, ui::BillLinesModel::Provider));
    // The provider cell is made current and then edited, so F5 below goes to that cell's editor.
    form->DBGrid1->edit(model->index(0, ui::BillLinesModel::Provider));
    editor = form->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    ChooseInNextList<ui::TEmployeeList>("DDS", int(EmployeeListSort::Code));
    QTest::keyClick(editor, Qt::Key_F5);
    // As above, pending events are run before the line's provider is read.
    QApplication::processEvents();
    EXPECT_EQ(text("EMPLOYEE"), "DDS");
    // The line now holds EXAM, its fee and DDS, and settles without a message.
    EXPECT_TRUE(form->session()->SettleLine());
    EXPECT_TRUE(messages.shown().isEmpty());
}

TEST_F(BillingHandoffs, ItemPaymentCodeAndProviderComeFromTheirLists) {
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(line(*form->session(), "EXAM"));
    // An item payment dialog for the current line of the open bill, with DDS passed in and the
    // billing form as parent.
    ui::TItemPayForm dialog(*form->session(), practice.files,
                            form->session()->lines().recordNumber(), 1, "DDS", form);
    dialog.show();
    // Finds a button in the dialog by tooltip; the explicit cast gives both returns the same type,
    // which a lambda with deduced return type needs.
    auto listButton = [&](const char* hint) {
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>())
            if (b->toolTip() == QLatin1String(hint)) return b;
        return static_cast<QAbstractButton*>(nullptr);
    };
    QAbstractButton* codes = listButton("List all codes [F5]");
    QAbstractButton* providers = listButton("List all providers [F5]");
    ASSERT_NE(codes, nullptr);
    ASSERT_NE(providers, nullptr);
    ASSERT_TRUE(codes->isEnabled());
    ASSERT_TRUE(providers->isEnabled());
    // The code list handler types PAY and takes it with OK.
    onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
        list->ComboBoxSort->setCurrentIndex(0);
        list->EditFind->setText("PAY");
        emit list->EditFind->textEdited("PAY");
        list->OKClick();
    });
    codes->click();
    EXPECT_EQ(dialog.EditCode->text(), "PAY");
    // The provider list opened from the payment dialog is expected to hide its New button; the
    // rest of the handler picks RDH by code.
    onNextModal<ui::TEmployeeList>([](ui::TEmployeeList* list) {
        EXPECT_TRUE(list->newButton()->isHidden());
        list->sortBox()->setCurrentIndex(int(EmployeeListSort::Code));
        list->findEdit()->setText("RDH");
        list->okButton()->click();
    });
    providers->click();
    EXPECT_EQ(dialog.EditProvider->text(), "RDH");
    ChooseInNextList<ui::TEmployeeList>("DDS", int(EmployeeListSort::Code));
    // The dialog is made the active window and the provider edit focused before F5, as a user at
    // the keyboard would have them.
    QApplication::setActiveWindow(&dialog);
    dialog.EditProvider->setFocus();
    QTest::keyClick(dialog.EditProvider, Qt::Key_F5);
    EXPECT_EQ(dialog.EditProvider->text(), "DDS");
    // Rejecting closes the dialog without posting a payment.
    dialog.reject();
}

TEST_F(BillingHandoffs, ANewBillShowsTheBillingAlertsAndRecallStartsAReminder) {
    // A recall row of type "B" for JONES1 with guarantor G1; addRow's result must report ok.
    ASSERT_TRUE(addRow(practice[TableNo::Recall], {{"PATIENT", "JONES1"},
                                                   {"CLIENT", "G1"},
                                                   {"RCL_TYPE", "B"},
                                                   {"DATE", "3/1/2024"},
                                                   {"DESC", "Collect the deductible"}})
                    .ok());
    // The alert window must be available for the alert on opening.
    ASSERT_NE(ui::AlertForm(), nullptr);
    QString alerted;
    // Collects the alert's code label and memo text, then dismisses it so OpenBill can return.
    onNextModal<ui::TAlertForm>([&alerted](ui::TAlertForm* alert) {
        alerted = alert->LabelCode->text() + " " + alert->Memo1->toPlainText();
        alert->reject();
    });
    form->MaskEditPatient->setText("JONES1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    // The alert shown is expected to name the patient and carry the recall's description.
    EXPECT_TRUE(alerted.contains("JONES1")) << alerted.toStdString();
    EXPECT_TRUE(alerted.contains("Collect the deductible")) << alerted.toStdString();

    ASSERT_TRUE(form->BitBtnRecall->isEnabled());
    // Recall opens the reminder window through the main window's factory, where it is looked up by
    // form number.
    form->BitBtnRecall->click();
    auto* recall =
        qobject_cast<ui::TRecallForm*>(main->factory().form(ui::TRecallForm::FormNumber));
    ASSERT_NE(recall, nullptr);
    EXPECT_TRUE(recall->isVisible());
    // The reminder starts as a new record with the bill's patient and guarantor already filled in.
    EXPECT_TRUE(recall->InsertMode());
    EXPECT_EQ(recall->table()->asString("PATIENT"), "JONES1");
    EXPECT_EQ(recall->table()->asString("CLIENT"), "G1");
    EXPECT_TRUE(messages.shown().isEmpty());
    // The reminder's procedure list is the billing code list, pick-only.
    onNextModal<ui::TCodeList>([](ui::TCodeList* list) {
        EXPECT_FALSE(list->BitBtnNew->isVisible());
        EXPECT_FALSE(list->BitBtnEdit->isVisible());
        list->ComboBoxSort->setCurrentIndex(0);
        list->EditFind->setText("EXAM");
        emit list->EditFind->textEdited("EXAM");
        list->OKClick();
    });
    // The recall window is made active and its procedure field focused, so F5 reaches the field.
    QApplication::setActiveWindow(recall);
    recall->DBEditProcedure->setFocus();
    QTest::keyClick(recall->DBEditProcedure, Qt::Key_F5);
    EXPECT_EQ(QString::fromStdString(recall->table()->asString("PROCEDURE")).trimmed(), "EXAM");
    // Cancel drops the reminder being inserted, so no recall row is added.
    recall->CancelClick();
}

TEST_F(BillingHandoffs, F6ClosesTheBillKeepingItsHeaderAndOpensThePatientWindow) {
    // The factory is given a creator that makes the patient window as a kept MDI child, so F6 has
    // a window to open and the test can find it by form number.
    main->factory().setCreator(ui::TPatientForm::FormNumber, [this] {
        auto* window =
            new ui::TPatientForm(practice.files, &main->factory(), ui::TChildForm::Lifetime::Kept);
        main->mdiArea()->addSubWindow(window);
        return window;
    });
    form->MaskEditPatient->setText("JONES1");
    form->MaskEditProvider->setText("RDH");
    ASSERT_TRUE(form->OpenBill());
    const QString bill = form->MaskEditBill->text();
    // F6 is sent from the lines grid while the bill is open.
    QTest::keyClick(form->DBGrid1, Qt::Key_F6);
    // The bill is closed but its patient, number and provider stay in the header.
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(form->MaskEditPatient->text(), "JONES1");
    EXPECT_EQ(form->MaskEditBill->text(), bill);
    EXPECT_EQ(form->MaskEditProvider->text(), "RDH");
    auto* patient =
        qobject_cast<ui::TPatientForm*>(main->factory().form(ui::TPatientForm::FormNumber));
    ASSERT_NE(patient, nullptr);
    EXPECT_TRUE(patient->isVisible());
    ASSERT_NE(patient->TablePatient(), nullptr);
    // The patient window opens on the billed patient's record.
    EXPECT_EQ(patient->TablePatient()->asString("CODE"), "JONES1");
    EXPECT_TRUE(messages.shown().isEmpty());
}

// Patient Billing from the menu or the tool bar never starts from the patient billed last:
// the header takes the patient of the patient window in front, or stays blank for a patient to
// be named, so that Tab cannot open a bill for the wrong patient.
TEST_F(BillingHandoffs, PatientBillingStartsFromThePatientWindowInFront) {
    // Registers the billing window with the factory, so Transaction Entry brings up the window at
    // kBillingWindowNumber.
    ui::InstallBillingWindows(practice.files);
    main->runCommand(ui::Command::TransactionEntry);
    auto* billing = qobject_cast<TBillingForm*>(main->factory().form(ui::kBillingWindowNumber));
    ASSERT_NE(billing, nullptr);
    // A bill for JONES1 is opened and closed first, so the header has a last patient it could
    // start from.
    billing->MaskEditPatient->setText("JONES1");
    billing->MaskEditProvider->setText("RDH");
    ASSERT_TRUE(billing->OpenBill());
    ASSERT_TRUE(billing->BitBtnNewClick());
    // Focus is left on the bill edit so the command's own choice of focus can be seen.
    billing->MaskEditBill->setFocus();

    // A stack-owned patient window on SMITH1 is made the active MDI child; it is removed from the
    // area before the test ends.
    ui::TPatientForm patient(practice.files, &main->factory(), ui::TChildForm::Lifetime::Kept);
    main->mdiArea()->addSubWindow(&patient);
    patient.StartCode = "SMITH1";
    patient.FormSetup();
    patient.show();
    main->mdiArea()->setActiveSubWindow(&patient);
    main->runCommand(ui::Command::TransactionEntry);
    // The header takes the patient in front, clears the bill number and sets focus on the bill
    // edit.
    EXPECT_EQ(billing->MaskEditPatient->text(), "SMITH1");
    EXPECT_EQ(billing->MaskEditBill->text(), "");
    EXPECT_EQ(billing->focusWidget(), billing->MaskEditBill);

    // With any other window in front (here the billing window itself) it starts blank.
    main->mdiArea()->setActiveSubWindow(billing);
    main->runCommand(ui::Command::TransactionEntry);
    EXPECT_EQ(billing->MaskEditPatient->text(), "");
    // With no patient given, focus goes to the patient edit.
    EXPECT_EQ(billing->focusWidget(), billing->MaskEditPatient);
    main->mdiArea()->removeSubWindow(&patient);
    (void)billing->BitBtnNewClick();
}

// The patient window's "New Bill" starts a bill in a billing window of its own; once that
// window is closed, the ledger page shows the bill's line and the patient's new balance.
TEST_F(BillingHandoffs, ABillEnteredFromThePatientWindowShowsOnItsLedgerPage) {
    ui::TPatientForm patient(practice.files, &main->factory(), ui::TChildForm::Lifetime::Kept);
    patient.StartCode = "SMITH1";
    patient.FormSetup();
    // Shows the history page, then returns its ledger table, so each read of the ledger is made
    // with that page current.
    auto ledger = [&] {
        patient.pageControl()->setCurrentWidget(patient.page("TabSheetHistory"));
        return patient.ledgerLines();
    };
    // Row count and balance before the bill, for the +1 row and +20 checks at the end.
    const int before = ledger()->rowCount();
    const double balance = patient.TablePatient()->asNumber("BALANCE");

    // New Bill opens a separate billing window, found as the billing window in the area that is
    // not the fixture's.
    patient.billingClick(ui::TPatientForm::BillingAction::NewBill);
    TBillingForm* billing = nullptr;
    for (TBillingForm* w : main->mdiArea()->findChildren<TBillingForm*>())
        if (w != form) billing = w;
    ASSERT_NE(billing, nullptr);
    EXPECT_EQ(billing->MaskEditPatient->text(), "SMITH1");
    billing->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(billing->OpenBill());
    const QString number = billing->MaskEditBill->text();
    QAbstractItemModel* lines = billing->DBGrid1->model();
    // The line is entered through the grid's model, as cell edits would, rather than through the
    // session.
    ASSERT_TRUE(lines->setData(lines->index(0, ui::BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(lines->setData(lines->index(0, ui::BillLinesModel::Amount), "20"));
    // The window is closed with the bill still open; no New click is made.
    billing->close();
    // Runs pending deferred deletes, so the closed window is destroyed before the ledger is read.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QTableWidget* rows = ledger();
    // The new ledger line is the row at index before, right after the old rows.
    ASSERT_EQ(rows->rowCount(), before + 1);
    bool shown = false;
    // The bill number may be in any column, so every cell of the new row is compared.
    for (int c = 0; c < rows->columnCount(); ++c)
        if (rows->item(before, c) && rows->item(before, c)->text() == number) shown = true;
    EXPECT_TRUE(shown) << "the ledger's new line is on bill " << number.toStdString();
    // The stored patient balance rises by the line's 20.
    EXPECT_DOUBLE_EQ(patient.TablePatient()->asNumber("BALANCE"), balance + 20);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

// A bill made in Transaction Entry while the patient and guarantor windows are open: once it
// closes, both show the new totals, and the ledger page its line with its options kept.
TEST_F(BillingHandoffs, APatientAndGuarantorShowTheBalanceOfABillMadeElsewhere) {
    ui::InstallBillingWindows(practice.files);
    ui::TPatientForm patient(practice.files, &main->factory(), ui::TChildForm::Lifetime::Kept);
    main->mdiArea()->addSubWindow(&patient);
    patient.StartCode = "JONES1";
    patient.FormSetup();
    patient.show();
    // EnsureForm gives the guarantor window, which is then set to G1 and set up.
    auto* guarantor = qobject_cast<ui::TGuarantorForm*>(main->EnsureForm(ui::TGuarantorForm::FormNumber));
    ASSERT_NE(guarantor, nullptr);
    guarantor->SetStartCode("G1");
    guarantor->FormSetup();
    // A missing label gives "(none)" instead of a null dereference, so a later comparison fails
    // with readable text.
    auto label = [](QWidget* window, const char* name) {
        auto* found = window->findChild<QLabel*>(QLatin1String(name));
        return found ? found->text() : QStringLiteral("(none)");
    };
    // Label texts and ledger row count before the bill; each must differ or grow afterwards.
    const QString balanceBefore = label(&patient, "DBTextBalance");
    const QString familyBefore = label(&patient, "LabelFamilyBalance");
    const QString guarantorBefore = label(guarantor, "LabelBalance");
    patient.pageControl()->setCurrentWidget(patient.page("TabSheetHistory"));
    const int linesBefore = patient.ledgerLines()->rowCount();
    // The family box is ticked before the bill so the test can see that the refresh keeps it
    // ticked.
    patient.findChild<QCheckBox*>("CheckBoxFamily")->setChecked(true);

    main->runCommand(ui::Command::TransactionEntry);
    auto* billing = qobject_cast<TBillingForm*>(main->factory().form(ui::kBillingWindowNumber));
    ASSERT_NE(billing, nullptr);
    billing->MaskEditPatient->setText("JONES1");
    billing->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(billing->OpenBill());
    QAbstractItemModel* lines = billing->DBGrid1->model();
    ASSERT_TRUE(lines->setData(lines->index(0, ui::BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(lines->setData(lines->index(0, ui::BillLinesModel::Amount), "20"));
    billing->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The patient and contact cursors are moved to JONES1 and G1 to read the stored totals.
    db::Cursor& patients = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(patients, "CODE", "JONES1"));
    db::Cursor& contacts = practice[TableNo::Contact];
    ASSERT_TRUE(moveTo(contacts, "CODE", "G1"));
    // The patient window formats balances with CurrencyText, while the guarantor window shows the
    // same family balance with FormatDecimal to 2 places.
    EXPECT_EQ(label(&patient, "DBTextBalance"), CurrencyText(patients.asNumber("BALANCE")));
    EXPECT_NE(label(&patient, "DBTextBalance"), balanceBefore);
    EXPECT_EQ(label(&patient, "LabelFamilyBalance"), CurrencyText(contacts.asNumber("FAMILY_BAL")));
    EXPECT_NE(label(&patient, "LabelFamilyBalance"), familyBefore);
    EXPECT_EQ(label(guarantor, "LabelBalance"), FormatDecimal(contacts.asNumber("FAMILY_BAL"), 2));
    EXPECT_NE(label(guarantor, "LabelBalance"), guarantorBefore);
    EXPECT_EQ(patient.ledgerLines()->rowCount(), linesBefore + 1);
    EXPECT_TRUE(patient.findChild<QCheckBox*>("CheckBoxFamily")->isChecked());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // Taken out of the MDI area before the stack-owned window goes out of scope.
    main->mdiArea()->removeSubWindow(&patient);
}

TEST_F(BillingHandoffs, ANewPatientBegunWhileTheBillIsOpenIsLeftAloneWhenTheBillCloses) {
    ui::TPatientForm patient(practice.files, &main->factory(), ui::TChildForm::Lifetime::Kept);
    patient.StartCode = "SMITH1";
    patient.FormSetup();
    // Opens a second billing window for SMITH1 from the patient window.
    patient.billingClick(ui::TPatientForm::BillingAction::NewBill);
    TBillingForm* billing = nullptr;
    for (TBillingForm* w : main->mdiArea()->findChildren<TBillingForm*>())
        if (w != form) billing = w;
    ASSERT_NE(billing, nullptr);
    // Starts inserting a new patient in the patient window while that bill window is still open.
    patient.BitBtnNewClick();
    ASSERT_EQ(patient.TablePatient()->state(), db::CursorState::Insert);
    billing->close();
    // Deferred deletes are run so the billing window's teardown happens before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The patient table is still in insert mode after the billing window is gone.
    EXPECT_EQ(patient.TablePatient()->state(), db::CursorState::Insert);
}

// The billing window's two "Voice Dictation" buttons, the line notes' and the bill options'
// notes': a missing engine is told and changes nothing; with the engine, what the dictation
// window holds on OK goes into the notes.
TEST_F(BillingHandoffs, DictationAddsToTheNotesOrSaysTheEngineIsMissing) {
    // Registers the dictation window with the main window's factory.
    ui::InstallDictationWindow(main->factory(), main.get());
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(line(*form->session(), "EXAM"));
    // The line notes' button is the one under the form labelled "Voice Dictation".
    QPushButton* lineDictation = dictationButton();
    ASSERT_NE(lineDictation, nullptr);
    // Opens the bill options and presses its "&Voice Dictation" button from inside the modal
    // handler. OK then keeps whatever the options' notes hold.
    const auto optionsDictation = [this] {
        onNextModal<ui::TBillOptionsForm>([](ui::TBillOptionsForm* options) {
            for (QPushButton* b : options->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("&Voice Dictation")) b->click();
            options->OKClick();
        });
        form->BitBtnBilling->click();
    };
    // Reference to the open bill's cursor, read by the second caller's notes reader.
    db::Cursor& bill = form->session()->bill();
    // One way into dictation: its name for the trace, the action that starts it and a reader for
    // the notes it should fill.
    struct Caller {
        const char* name;
        std::function<void()> press;
        std::function<std::string()> notes;
    };
    const Caller callers[] = {
        {"line notes", [lineDictation] { lineDictation->click(); },
         [this] { return form->session()->lines().asString("NOTES"); }},
        {"bill options", optionsDictation, [&bill] {
             // The bill cursor is moved to its own record again before NOTES is read.
             EXPECT_TRUE(bill.goTo(bill.recordNumber()).ok());
             return bill.asString("NOTES");
         }}};
    // The temporary directory supplies a model path that does not exist and a speaker file that is
    // removed with the directory.
    QTemporaryDir dir;
    PocketSphinxEngine absent(dir.filePath("no-model"), {});
    PocketSphinxEngine engine(kSpeechModelDir, {}, dir.filePath("speaker.txt"));
    for (const Caller& caller : callers) {
        SCOPED_TRACE(caller.name);
        // Messages are cleared per caller, so the later count only covers this caller.
        messages.clear();
        SpeechEngine::install(&absent);
        caller.press();
        // With the engine missing, the press gives the not-installed message and leaves the notes
        // empty.
        EXPECT_EQ(messages.lastText(), ui::kDictationNotInstalledMessage);
        EXPECT_EQ(caller.notes(), "");

        SpeechEngine::install(&engine);
        // The dictation window handler puts text in the memo and presses its OK button.
        onNextModal<ui::TDictationForm>([](ui::TDictationForm* window) {
            window->memo()->setPlainText("Sealant advised");
            for (QPushButton* b : window->findChildren<QPushButton*>())
                if (b->text() == QLatin1String("&OK")) b->click();
        });
        caller.press();
        EXPECT_EQ(caller.notes(), "Sealant advised");
        // One message: the not-installed one from the missing-engine press, as the dictation
        // itself adds none.
        EXPECT_EQ(messages.shown().size(), 1) << messages.lastText().toStdString();
        // Deletes the dictation window the factory holds, so the second caller starts without the
        // first caller's window.
        delete main->factory().form(ui::TDictationForm::FormNumber);
    }
}

}  // namespace
}  // namespace tolvenix::test
