// The batch windows: each runs from its buttons on a small practice.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "bill_session_fixture.h"
#include "billing/deposit/deposit_table.h"
#include "billing/ui/contracts/contract_form.h"
#include "billing/ui/deposit/bank_deposit_form.h"
#include "billing/ui/export/quickbooks_post_form.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "billing/ui/finance/run_progress_dialog.h"
#include "billing/ui/inventory/item_list_form.h"
#include "billing/ui/inventory/receive_inventory_form.h"
#include "billing/ui/payments/apply_payments_form.h"
#include "billing/ui/payments/payment_windows.h"
#include "core/accessible_actions.h"
#include "core/data/paths.h"
#include "core/reports/report_writer.h"
#include "core/shell/program_end.h"
#include "core/test_app.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/exit_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::test {
namespace {

// Fixture for the batch windows. Before each test the practice has a FIN code (added with CH as
// its second argument) and one EXAM bill for SMITH1 of 100, dated 1/10/2024, which the tests read
// back as bill "1".
class PaymentWindows : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        // If opening SMITH1, adding the line or closing the session fails, the ASSERTs abort
        // SetUp, and gtest then skips the test body.
        EnsureTestApplication();
        addCode("FIN", "CH", {});
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"DATE", "1/10/2024"}, {"AMOUNT", "100"}}));
        // The session is closed here, so the bill is already stored when a window under test opens
        // the practice files.
        ASSERT_TRUE(s->Close());
    }
    // SMITH1 pays 40 with PAY (write-offs WO): the window shown and in front, the bills listed.
    static void startPayment(ui::TApplyPaymentsForm& form) {
        // Making the form the active window lets focus move inside it as it would for a clerk; the
        // focus checks on EditPatient and EditAmount depend on this.
        form.show();
        QApplication::setActiveWindow(&form);
        form.EditPatient->setText("SMITH1");
        form.EditPaymentCode->setText("PAY");
        form.EditWriteOffCode->setText("WO");
        form.EditAmount->setText("40");
        // An ASSERT inside a helper only returns from the helper, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test as well.
        ASSERT_TRUE(form.SetData());
    }
    // Counts the transaction rows whose CODE equals code. It reads through a fresh read-only
    // cursor, so it sees what the window stored. The loop ends on a failing status or at end of
    // file, and an empty table gives 0.
    int linesOf(const char* code) {
        int n = 0;
        auto c = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status st = (*c)->first(); st && !(*c)->eof(); st = (*c)->next())
            n += (*c)->asString("CODE") == code ? 1 : 0;
        return n;
    }
};

TEST_F(PaymentWindows, BatchPaymentStartsInTheGridAndWritesOnNew) {
    ui::TApplyPaymentsForm form(practice.files);
    form.show();
    form.EditPatient->setText("SMITH1");
    form.EditPaymentCode->setText("PAY");
    form.EditWriteOffCode->setText("WO");
    form.EditAmount->setText("40");
    // Typing the patient code alone fills the reference combo with the patient's name, trailing
    // space included, before any payment is started.
    EXPECT_EQ(form.ComboReference->currentText(), "Smith, Ann ");
    EXPECT_FALSE(form.BitBtnNew->isVisible());
    ASSERT_TRUE(form.SetData());
    // New appears only once SetData has started the payment.
    EXPECT_TRUE(form.BitBtnNew->isVisible());
    ASSERT_EQ(form.GridBills->rowCount(), 1);
    // Column 5 is the bill's payment cell. Setting it recomputes column 7 at once: 100 - 40 leaves
    // 60.00.
    form.GridBills->item(0, 5)->setText("40");
    EXPECT_EQ(form.GridBills->item(0, 7)->text(), "60.00");
    // New writes the started payment: one PAY line, and the bill's stored BALANCE drops from 100
    // to 60.00.
    form.BitBtnNewClick();
    EXPECT_FALSE(form.started());
    EXPECT_EQ(linesOf("PAY"), 1);
    EXPECT_EQ(bill("1", "BALANCE"), "60.00");
    EXPECT_TRUE(form.EditAmount->text().isEmpty());  // nothing left to carry
}

// An amount still being typed into its cell when New is pressed through the accessibility
// interface (which leaves the editor open) is applied.
TEST_F(PaymentWindows, NewPressedAccessiblyAppliesTheAmountInItsOpenCell) {
    ui::TApplyPaymentsForm form(practice.files);
    ASSERT_NO_FATAL_FAILURE(startPayment(form));
    const QModelIndex payment = form.GridBills->model()->index(0, 5);
    form.GridBills->setCurrentIndex(payment);
    // edit() opens the cell's editor, so the 40 typed below sits only in the editor and not yet in
    // the item.
    form.GridBills->edit(payment);
    auto* editor = qobject_cast<QLineEdit*>(form.GridBills->indexWidget(payment));
    ASSERT_NE(editor, nullptr);
    editor->setText("40");
    // The checks below pass only if New takes the amount from the still-open editor: one PAY line
    // and a balance of 100 - 40 = 60.00.
    doAccessibleAction(form.BitBtnNew, QAccessibleActionInterface::pressAction());
    QTest::qWait(300);  // the press is animated: the button clicks a moment later
    EXPECT_FALSE(form.started());
    EXPECT_EQ(linesOf("PAY"), 1);
    EXPECT_EQ(bill("1", "BALANCE"), "60.00");
}

// A payment applied by line with View Detail, New pressed with the focus in the lines: it is
// written once, and the window waits for the next patient without starting a payment for none.
TEST_F(PaymentWindows, NewAfterApplyingByLineStartsNoPaymentWithoutAPatient) {
    ui::TApplyPaymentsForm form(practice.files);
    ASSERT_NO_FATAL_FAILURE(startPayment(form));
    // View Detail fills GridLines with the bill's lines; the EXAM line is the only one.
    form.CheckBoxDetail->setChecked(true);
    ASSERT_EQ(form.GridLines->rowCount(), 1);
    form.GridLines->setFocus();
    ASSERT_TRUE(form.GridLines->hasFocus());
    // Column 6 of a line row is where the payment is applied line by line.
    form.GridLines->item(0, 6)->setText("40");
    // click() goes through the button's signal as a real click does, with focus still in the lines
    // grid.
    form.BitBtnNew->click();
    // No message may appear at all; if one does, its text is printed.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_FALSE(form.started());
    // Focus returns to the patient edit, ready for the next patient, and no payment is started
    // while no patient is typed.
    EXPECT_TRUE(form.EditPatient->hasFocus());
    // Exactly one PAY line shows the payment was written once, not once per grid.
    EXPECT_EQ(linesOf("PAY"), 1);
    EXPECT_EQ(bill("1", "BALANCE"), "60.00");
}

// Both grids of the batch payment window size each column to its title and its figures:
// no title is cut off and no column takes the spare width of the window.
TEST_F(PaymentWindows, BatchPaymentColumnsFitTheirTitlesAndFigures) {
    ui::TApplyPaymentsForm form(practice.files);
    // The wide window leaves spare width, so any column stretched to fill it would exceed its fit
    // and fail the upper bound.
    form.resize(1400, 700);
    form.show();
    form.EditPatient->setText("SMITH1");
    form.EditPaymentCode->setText("PAY");
    form.EditWriteOffCode->setText("WO");
    form.EditAmount->setText("40");
    ASSERT_TRUE(form.SetData());
    for (QTableWidget* grid : {form.GridBills, form.GridLines}) {
        // GridLines stays hidden unless View Detail is checked, so a hidden grid is skipped.
        if (!grid->isVisible()) continue;
        QHeaderView* header = grid->horizontalHeader();
        for (int c = 0; c < grid->columnCount(); ++c) {
            const std::string title = grid->horizontalHeaderItem(c)->text().toStdString();
            // fits starts at the title's hint and grows to the widest cell plus one. For example,
            // a title hint of 60 and a widest cell of 72 give 73, so any width from 60 to 73
            // passes.
            int fits = header->sectionSizeHint(c);
            for (int r = 0; r < grid->rowCount(); ++r)  // one more for the grid line
                fits = std::max(fits, grid->sizeHintForIndex(grid->model()->index(r, c)).width() + 1);
            // Lower bound: the title is never cut off.
            EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << title;
            // Upper bound: the column takes no spare width.
            EXPECT_LE(grid->columnWidth(c), fits) << title;
        }
    }
}

TEST_F(PaymentWindows, BatchPaymentCancelAsksAndWritesNothing) {
    ui::TApplyPaymentsForm form(practice.files);
    form.EditPatient->setText("SMITH1");
    form.EditPaymentCode->setText("PAY");
    ASSERT_TRUE(form.SetData());
    // Typing 10 stages it on the bill's VALUE1 before anything is written.
    form.GridBills->item(0, 5)->setText("10");
    // The queued answer goes to the next question. No keeps the payment started with its staged
    // 10.
    messages.answer(MessageAnswer::No);
    form.BitBtnCancelClick();
    EXPECT_TRUE(form.started());
    messages.answer(MessageAnswer::Yes);
    // Yes cancels the payment: no PAY line is written, and the staged 10 is cleared from VALUE1
    // back to 0.00.
    form.BitBtnCancelClick();
    EXPECT_EQ(messages.lastText(), ui::CancelPaymentsText);
    EXPECT_FALSE(form.started());
    EXPECT_EQ(linesOf("PAY"), 0);
    EXPECT_EQ(bill("1", "VALUE1"), "0.00");
}

// The program's end closes the batch payment window as its own close does, while the main
// window still stands: a started payment is cancelled (nothing can keep the program for it, so
// nothing is asked) and its staged amounts are cleared, never left to the window's destruction.
TEST_F(PaymentWindows, TheProgramsEndCancelsAStartedBatchPayment) {
    // Program-end state is reset at both ends so it does not leak into other tests.
    ResetProgramEnd();
    ui::TMainForm main{ui::MainFormSeams{}};
    main.show();
    // The form is parented to the main window, which closes it at program end. It is owned by
    // main, so the test does not delete it.
    auto* form = new ui::TApplyPaymentsForm(practice.files, &main);
    form->show();
    form->EditPatient->setText("SMITH1");
    form->EditPaymentCode->setText("PAY");
    ASSERT_TRUE(form->SetData());
    form->GridBills->item(0, 5)->setText("10");
    // Staging reaches the stored bill at once: VALUE1 holds 10.00 while no PAY line exists.
    ASSERT_EQ(bill("1", "VALUE1"), "10.00");

    // No answer is queued here; the payment must still be cancelled and its 10.00 cleared.
    main.closeForProgramEnd();
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->started());
    EXPECT_EQ(bill("1", "VALUE1"), "0.00");
    EXPECT_EQ(linesOf("PAY"), 0);
    ResetProgramEnd();
}

// Exit in the exit question closes the batch payment window as its own close does: a started
// batch asks "Cancel payments?", and No or Cancel keeps the program running with the batch and
// its staged amount; Yes cancels it and the program ends.
TEST_F(PaymentWindows, ExitAsksAboutAStartedBatchPaymentAndTheAnswerHolds) {
    ResetProgramEnd();
    ui::TMainForm main{ui::MainFormSeams{}};
    main.show();
    auto* form = new ui::TApplyPaymentsForm(practice.files, &main);
    form->show();
    form->EditPatient->setText("SMITH1");
    form->EditPaymentCode->setText("PAY");
    ASSERT_TRUE(form->SetData());
    form->GridBills->item(0, 5)->setText("10");
    // Each attempt clears old messages and queues the answer to "Cancel payments?". It clicks Exit
    // in the exit question when that modal opens, then returns whether main.close() succeeded.
    const auto exitAnswering = [&](MessageAnswer answer) {
        messages.clear();
        messages.answer(answer);
        onNextModal<ui::TExitForm>([](ui::TExitForm* exit) { exit->BitBtnExit()->click(); });
        return main.close();
    };
    // No and Cancel are checked in turn; the trace prints each answer's value.
    for (const MessageAnswer kept : {MessageAnswer::No, MessageAnswer::Cancel}) {
        SCOPED_TRACE(int(kept));
        // A refused close returns false, and everything stays as it was, including the staged
        // 10.00.
        EXPECT_FALSE(exitAnswering(kept));
        EXPECT_EQ(messages.lastText(), ui::CancelPaymentsText);
        EXPECT_TRUE(main.isVisible());
        EXPECT_TRUE(form->isVisible());
        EXPECT_TRUE(form->started());
        EXPECT_EQ(bill("1", "VALUE1"), "10.00");
    }
    // Yes lets the close go through: the payment is cancelled, VALUE1 returns to 0.00, and no PAY
    // line is written.
    EXPECT_TRUE(exitAnswering(MessageAnswer::Yes));
    EXPECT_FALSE(form->isVisible());
    EXPECT_FALSE(form->started());
    EXPECT_EQ(bill("1", "VALUE1"), "0.00");
    EXPECT_EQ(linesOf("PAY"), 0);
    ResetProgramEnd();
}

TEST_F(PaymentWindows, FinanceChargeRunsFromOk) {
    ui::TFinanceChargeForm form(practice.files);
    // A new finance charge window shows a rate of 0.000.
    EXPECT_EQ(form.EditRate->text(), "0.000");
    form.Fields.EditCode->setText("NOPE");
    form.EditRate->setText("1.5");
    // NOPE is not a billing code, so accept() reports it and leaves result() at 0, meaning not
    // accepted.
    form.accept();
    EXPECT_EQ(messages.lastText(), "Invalid billing code.");
    EXPECT_EQ(form.result(), 0);
    form.Fields.EditCode->setText("FIN");
    form.accept();
    // With FIN the run completes, and one FIN line is written for SMITH1's bill.
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(linesOf("FIN"), 1);
}

TEST_F(PaymentWindows, ContractRunsFromOk) {
    db::Cursor& p = practice[TableNo::Patient];
    ASSERT_TRUE(moveTo(p, "CODE", "SMITH1"));
    ASSERT_TRUE(p.edit().ok());
    // The contract fields (payment 25, balance 100, amount 100) give the contract run something to
    // bill.
    ASSERT_TRUE(setValues(p, {{"CONT_PMT", "25"}, {"CONT_BAL", "100"}, {"CONT_AMT", "100"}}).ok());
    ASSERT_TRUE(p.post().ok());
    ui::TContractForm* form = new ui::TContractForm(practice.files);
    form->Fields.EditCode->setText("FIN");
    form->accept();
    // If the run is refused, the last message is printed to explain why.
    EXPECT_EQ(form->result(), int(QDialog::Accepted)) << messages.lastText().toStdString();
    EXPECT_EQ(linesOf("FIN"), 1);
    delete form;
}

TEST_F(PaymentWindows, ProgressCancelStopsTheRun) {
    QWidget parent;
    ui::RunProgressDialog progress(&parent, "Run");
    // Three steps are started and only the first is reported before the cancel.
    progress.start(3);
    progress.step(0, "A");
    EXPECT_FALSE(progress.cancelled());
    // cancelled() reports the cancel of the underlying progress dialog, which a running batch
    // polls to stop.
    progress.dialog()->cancel();
    EXPECT_TRUE(progress.cancelled());
}

TEST_F(PaymentWindows, QuickBooksAsksBeforeReplacing) {
    ui::TQuickBooksPostForm form(practice.files);
    // The export file is named from the Tran table's path plus ".IIF", so it sits beside the
    // practice files.
    const QString file = QString::fromStdString(practice.path(TableNo::Tran)) + ".IIF";
    QFile existing(file);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep");
    existing.close();
    form.EditFile->setText(file);
    // The blank date mask leaves no start date.
    form.EditFrom->setDateText("  /  /    ");
    form.EditReceivable->setText("1200");
    // Cancel to the replace question leaves the existing file's "keep" untouched.
    messages.answer(MessageAnswer::Cancel);
    form.accept();
    EXPECT_TRUE(messages.lastText().startsWith("The file "));
    QFile check(file);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), "keep");
    // Ok replaces the file. The posting then marks the EXAM line POSTED "T" and stores 1200 as the
    // receivable account in Firm's GL_AR.
    messages.answer(MessageAnswer::Ok);
    form.accept();
    EXPECT_EQ(form.result(), int(QDialog::Accepted));
    EXPECT_EQ(read(TableNo::Tran, "CODE", "EXAM", "POSTED"), "T");
    EXPECT_EQ(read(TableNo::Firm, "GL_AR", "1200", "GL_AR"), "1200");
}

TEST_F(PaymentWindows, ReceiveAndDeposit) {
    ui::TReceiveInventoryForm receive(practice.files);
    receive.EditItem->setText("STOCK");
    receive.EditQuantity->setText("5");
    receive.EditCost->setText("10");
    receive.BitBtnPostClick();
    // Receiving 5 brings STOCK's ON_HAND to 15.00000, so it held 10 before.
    EXPECT_EQ(code("STOCK", "ON_HAND"), "15.00000");
    // The item edit is cleared after posting, ready for the next item.
    EXPECT_TRUE(receive.EditItem->text().isEmpty());
    receive.EditItem->setText("EXAM");
    receive.EditQuantity->setText("1");
    receive.BitBtnPostClick();
    EXPECT_EQ(messages.lastText(), "Billing code entered is not an inventory item.");

    // section('/', 0, -2) drops the table's file name and keeps its folder.
    const QString dir = QString::fromStdString(practice.path(TableNo::Tran)).section('/', 0, -2);
    const QString oldDataDir = DataDir();
    // The deposit table is built under the data folder, so it is pointed at the practice's folder
    // and restored after the deposit.
    SetDataDir(dir + "/");
    ui::TBankDepositForm deposit(practice.files);
    deposit.EditCash->setText("12.50");
    deposit.EditBankName->setText("First Bank");
    QString built;
    // Built receives the built deposit table, and the test keeps its path.
    deposit.Built = [&](DepositTable& table) { built = table.path; };
    deposit.accept();
    EXPECT_EQ(deposit.result(), int(QDialog::Accepted)) << messages.lastText().toStdString();
    EXPECT_TRUE(built.endsWith("DEP00.dbf"));
    // The bank name typed into the deposit window is stored in Firm.
    EXPECT_EQ(read(TableNo::Firm, "BANK_NAME", "First Bank", "BANK_NAME"), "First Bank");
    SetDataDir(oldDataDir);

    // Until the deposit sheet can be printed, OK of a window that has nothing to hand the
    // table to is disabled rather than closing without a word.
    ui::TBankDepositForm unprinted(practice.files);
    unprinted.show();
    QPushButton* ok = nullptr;
    // OK is found by its text; "&OK" includes the mnemonic marker.
    for (QPushButton* b : unprinted.findChildren<QPushButton*>())
        if (b->text() == "&OK") ok = b;
    ASSERT_NE(ok, nullptr);
    EXPECT_FALSE(ok->isEnabled());
    EXPECT_FALSE(ok->toolTip().isEmpty());
    // Setting Built and then hiding and showing the window again re-evaluates OK's state, which is
    // checked on show.
    unprinted.Built = [](DepositTable&) {};
    unprinted.hide();
    unprinted.show();
    EXPECT_TRUE(ok->isEnabled());
}

TEST_F(PaymentWindows, ItemListPrintsTheStock) {
    auto* form = new ui::TItemListForm(practice.files, ui::kItemListMode);
    const QString file = QString::fromStdString(practice.path(TableNo::Code)) + ".txt";
    // The report is spooled to a text file named from the Code table's path plus ".txt".
    TReportForm writer;
    writer.SpoolMode = true;
    writer.TextFileMode = true;
    writer.TextFileName = file;
    form->Run(false, &writer);
    // EndReport finishes the report and writes the file that is read below.
    ASSERT_TRUE(writer.EndReport());
    QFile text(file);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QString printed = QString::fromLatin1(text.readAll());
    EXPECT_TRUE(printed.contains("Inventory Listing")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("STOCK")) << printed.toStdString();
    EXPECT_TRUE(printed.contains("10.00")) << printed.toStdString();
    // EXAM is not an inventory item, so it is not listed, while STOCK and the figure 10.00 are.
    EXPECT_FALSE(printed.contains("EXAM")) << printed.toStdString();
    delete form;
}

TEST_F(PaymentWindows, MainWindowItemsOpenTheirWindows) {
    ui::MainFormSeams seams;
    // The seams grant every password level and report employees, so no command is refused before
    // its window opens.
    seams.hasPasswordClearance = [](int) { return true; };
    seams.hasEmployees = [] { return true; };
    ui::TMainForm main(seams);
    ui::InstallPaymentWindows(practice.files);
    // The item list and the reorder report both open TItemListForm.
    const std::pair<ui::Command, const char*> items[] = {
        {ui::Command::BatchPayments, "TApplyPaymentsForm"},
        {ui::Command::GenerateFinanceCharges, "TFinanceChargeForm"},
        {ui::Command::GenerateContractPayments, "TContractForm"},
        {ui::Command::PostToQuickBooks, "TQuickBooksPostForm"},
        {ui::Command::ReceiveInventory, "TReceiveInventoryForm"},
        {ui::Command::InventoryItemList, "TItemListForm"},
        {ui::Command::InventoryReorderReport, "TItemListForm"},
        {ui::Command::BankDepositSheet, "TBankDepositForm"},
    };
    for (const auto& [command, name] : items) {
        main.runCommand(command);
        QWidget* opened = nullptr;
        for (QWidget* w : main.findChildren<QWidget*>())
            if (w->isVisible() && QString(w->metaObject()->className()).endsWith(name)) opened = w;
        ASSERT_NE(opened, nullptr) << name;
        // The window is closed and events are processed so it is no longer visible when the next
        // command's window is searched for.
        opened->close();
        QCoreApplication::processEvents();
    }
    // None of the commands may show a message on its way.
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

}  // namespace
}  // namespace tolvenix::test
