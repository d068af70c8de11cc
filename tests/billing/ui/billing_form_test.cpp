// The billing window: opening from the header when the grid is entered, typing lines in the
// grid under the line rules, New, the deletions and the item payment dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>

#include "bill_session_fixture.h"
#include "billing/billing_practice.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "billing/ui/billing_windows.h"
#include "billing/ui/calc_form.h"
#include "billing/ui/claims/bill_status_form.h"
#include "billing/ui/codes/code_form.h"
#include "billing/ui/contracts/contract_form.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "billing/ui/item_pay_form.h"
#include "billing/ui/tran_detail_form.h"
#include "core/accessible_actions.h"
#include "core/cdx_pages.h"
#include "core/data/damage_repair.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/recorded_help.h"
#include "core/text/currency_text.h"
#include "core/text/date_helpers.h"
#include "core/test_app.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/lookup/lookup_form.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/lists/patient_list.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

// Fixture for the billing window in bill mode over the practice that BillPractice provides. Each
// test types a header and opens a bill itself, and reads the results back through the form's
// session, the fixture's messages and its table helpers.
class BillingWindow : public ::testing::Test, public BillPractice {
protected:
    // EstimateMode is left at its default here, so the window starts as "Patient Billing". The
    // estimate tests set the flag and then call FormSetup again.
    void SetUp() override {
        EnsureTestApplication();
        form = new TBillingForm(practice.files, ui::TChildForm::Lifetime::FreedOnClose);
        form->FormSetup();
        form->show();
    }
    void TearDown() override {
        // The pending line is cancelled first because BitBtnNewClick posts a line that is still
        // being typed (the opener's-list test sees its 20.00 charge this way). Without the cancel,
        // a half-typed line would be written during teardown.
        form->session()->CancelLine();
        (void)form->BitBtnNewClick();
        delete form;
    }
    // An empty bill number opens a new bill. On the empty practice that bill becomes "1". The
    // provider is always DDS.
    void typeHeader(const QString& patient, const QString& bill = {}) {
        form->MaskEditPatient->setText(patient);
        form->MaskEditBill->setText(bill);
        form->MaskEditProvider->setText("DDS");
    }
    // Despite its name, this returns the grid's model and not the view, so type() and the row
    // counts work on the model directly.
    QAbstractItemModel* grid() { return form->DBGrid1->model(); }
    // Goes through setData, with no editor or keys involved. The ASSERT fails the test on a
    // refused value, but it only leaves this helper, so callers wrap the helper in
    // ASSERT_NO_FATAL_FAILURE where it matters.
    void type(int row, int column, const QString& text) {
        ASSERT_TRUE(grid()->setData(grid()->index(row, column), text));
    }
    // A new bill of SMITH1 with a charge of 20.00 typed into the grid and a payment of 5.00.
    void openWithChargeAndPayment() {
        // Leaves a posted EXAM charge of 20 and a PAY line of 5, which the deletion, reload,
        // printing and opener tests start from.
        typeHeader("SMITH1");
        ASSERT_TRUE(form->OpenBill());
        type(0, BillLinesModel::Code, "EXAM");
        type(0, BillLinesModel::Amount, "20");
        // The charge must be posted before line() starts the payment line; otherwise the charge
        // would still be the line being edited.
        ASSERT_TRUE(form->session()->PostLine());
        ASSERT_TRUE(line(*form->session(), "PAY", {{"AMOUNT", "5"}}));
    }
    // An estimate of SMITH1 with an EXAM of 50.00 marked done, posted.
    void openEstimateWithDoneExam() {
        // EstimateMode has to be set before FormSetup, because FormSetup is what switches the
        // title and the files to estimates.
        form->EstimateMode = true;
        form->FormSetup();
        typeHeader("SMITH1");
        ASSERT_TRUE(form->OpenBill());
        type(0, BillLinesModel::Code, "EXAM");
        type(0, BillLinesModel::Amount, "50");
        // Only lines marked done are carried over when the estimate is billed. The GOODS line
        // added later is not done, so the new bill's charges stay at 50.
        type(0, BillLinesModel::Done, "Yes");
        ASSERT_TRUE(form->session()->PostLine());
    }

    TBillingForm* form = nullptr;
};

TEST_F(BillingWindow, EnteringTheGridOpensTheBillAndTheLinesFollowTheRules) {
    EXPECT_EQ(form->windowTitle(), "Patient Billing");
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    // The first bill of an empty practice is numbered 1, and the number is written back into the
    // header edit.
    EXPECT_EQ(form->MaskEditBill->text(), "1");
    EXPECT_TRUE(form->BitBtnNew->isVisibleTo(form));
    EXPECT_FALSE(form->MaskEditPatient->isVisibleTo(form));
    // An open bill always has a line to type into, so an empty bill shows one new row.
    ASSERT_EQ(grid()->rowCount(), 1) << "an empty bill starts a new line";

    // The code is typed in lower case, and the model takes it as the code EXAM.
    type(0, BillLinesModel::Code, "exam");
    type(0, BillLinesModel::Amount, "100");
    ASSERT_TRUE(form->session()->PostLine());
    form->session()->CalcBalances();
    // The session's totals count the posted 100 at once, while the stored bill still says 0.00.
    // Totals reach the invoice and the patient's balance only when the bill is closed (checked
    // after BitBtnNewClick).
    EXPECT_EQ(bill("1", "CHARGES"), "0.00") << "the bill's totals come at the close";
    EXPECT_EQ(form->session()->values().totals.charges, 100);

    // Closing returns the form to header entry with the bill number cleared, so the next Enter
    // opens a new bill for the same patient.
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(form->MaskEditBill->text(), "");
    EXPECT_EQ(form->MaskEditPatient->text(), "SMITH1") << "the patient edit keeps the patient";
    EXPECT_EQ(bill("1", "CHARGES"), "100.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
}

// The window opens tall enough for a dozen lines of the grid.
TEST_F(BillingWindow, OpensWithRoomForADozenLines) {
    QApplication::processEvents();
    // Rows that fit equal the viewport height divided by the row height. For example, a 300-pixel
    // viewport with 25-pixel rows gives exactly 12.
    const int rows = form->DBGrid1->viewport()->height() /
                     form->DBGrid1->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 12) << form->DBGrid1->viewport()->height();
}

// An open bill adds its Bill To box and its buttons: the window has room for them, so nothing
// squeezes the balances (nor "Tax:" shows without an amount).
TEST_F(BillingWindow, AnOpenBillLeavesTheBalancesWhole) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    QApplication::processEvents();
    QGroupBox* balances = nullptr;
    // The balances box is found by its title. If several boxes share that title, the last one
    // found wins.
    for (QGroupBox* box : form->findChildren<QGroupBox*>())
        if (box->title() == "Balances") balances = box;
    ASSERT_NE(balances, nullptr);
    // A height below the minimum size hint means the layout squeezed the box once the Bill To box
    // and the buttons appeared.
    EXPECT_GE(balances->height(), balances->minimumSizeHint().height());
    const int rows = form->DBGrid1->viewport()->height() /
                     form->DBGrid1->verticalHeader()->defaultSectionSize();
    EXPECT_GE(rows, 12) << form->DBGrid1->viewport()->height();
    // The "Tax:" caption must be hidden when the bill has no tax amount, rather than shown with an
    // empty value.
    for (QLabel* label : balances->findChildren<QLabel*>())
        if (label->text() == "Tax:") {
            EXPECT_FALSE(label->isVisible()) << "no tax on this bill";
        }
}

TEST_F(BillingWindow, ARefusedOpeningStaysInHeaderEntry) {
    typeHeader("NOBODY");
    // NOBODY is not a patient in the practice, so the opening is refused with the invalid-patient
    // message and no invoice row is written.
    EXPECT_FALSE(form->OpenBill());
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(messages.lastText(), BillText::kInvalidPatient);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
}

// A new bill that cannot be written for a damaged bills index gives the damage prompt, never
// "in use" (which is for a bill another workstation holds), and no bill is made.
TEST_F(BillingWindow, ANewBillOverADamagedIndexOffersTheRepair) {
    // The form is deleted first because it holds the practice's files open, and the index is
    // damaged below with the files closed.
    delete form;
    form = nullptr;
    // Restore's destructor runs even when an ASSERT returns early. It puts back the maintenance
    // seams, the record of offered repairs and the data prefix for the tests that follow.
    struct Restore {
        QString prefix = DataPrefix();
        ~Restore() {
            Maintenance() = MaintenanceSeams{};
            ForgetOfferedRepairs();
            SetDataPrefix(prefix);
        }
    } restore;
    SetDataPrefix(QStringLiteral("TEST"));
    // Clears the record of repairs already offered, so this test's damage prompt is shown rather
    // than suppressed.
    ForgetOfferedRepairs();
    {
        // Enough of SMITH1's bills that the patient tag has leaves below its root; the new
        // bill's key goes into the last of them.
        auto bills = OwnCursor(practice, TableNo::Invoice);
        // 300 bills for one patient make the PATIENT tag grow leaves below its root. A smaller
        // file could keep every key in the root.
        for (int n = 1; n <= 300; ++n)
            ASSERT_TRUE(addRow(*bills, {{"INVOICE", QString::number(n)},
                                        {"PATIENT", "SMITH1"},
                                        {"CLIENTTYPE", "S"},
                                        {"CLIENT", "SMITH1"},
                                        {"DATE", "3/1/2024"}})
                            .ok());
    }
    const int before = rows(TableNo::Invoice);
    // The files are closed before the index file is damaged on disk and then reopened, so the open
    // cursors do not keep their own view of it.
    practice.files.closeAll();
    DamageLeafHolding(practice.path(TableNo::Invoice), "PATIENT", uint32_t(before));
    practice.open();
    std::vector<int> repaired;
    // The repair seam only records which table it was asked to repair, so the test can check that
    // the invoices and nothing else were offered.
    Maintenance().repairWhileOpen = [&repaired](int table) { repaired.push_back(table); };
    form = new TBillingForm(practice.files, ui::TChildForm::Lifetime::FreedOnClose);
    form->FormSetup();
    form->show();

    // Answers in advance the single OK the repair offer asks for.
    messages.answer(MessageAnswer::Ok);  // the repair's offer
    // Bill 9999 is not among the 300 bills, so opening it means writing a new invoice key into the
    // damaged tag.
    typeHeader("SMITH1", "9999");
    EXPECT_FALSE(form->OpenBill());
    // Exactly one message is shown: the damage prompt. A second message, such as "in use", would
    // fail here.
    ASSERT_EQ(messages.shown().size(), 1) << messages.lastText().toStdString();
    EXPECT_EQ(messages.lastText(), DataCorruptionMessage(TableNo::Invoice));
    EXPECT_EQ(repaired, std::vector<int>{TableNo::Invoice});
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    // The row count is unchanged, so the refused opening left no partial invoice behind.
    EXPECT_EQ(rows(TableNo::Invoice), before);
}

TEST_F(BillingWindow, ARefusedLineKeepsTheGridOnItsColumn) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "NOCODE");
    // The refused code leaves the line in Insert state rather than posting or dropping it.
    ASSERT_TRUE(form->session()->lines().state() == db::CursorState::Insert);
    ui::BillLinesModel* model = static_cast<BillLinesModel*>(grid());
    LineColumn column = LineColumn::None;
    // moveTo refuses to leave the invalid line and reports through the out-parameter which column
    // the grid must return to.
    EXPECT_FALSE(model->moveTo(5, &column));
    EXPECT_EQ(column, LineColumn::BillingCode);
    EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
    form->session()->CancelLine();
}

TEST_F(BillingWindow, CommandsOnABillWithoutLinesAskForABillingCode) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    // The only line is the empty new one, so the command stops on the billing code and puts the
    // cursor on the Code column.
    form->LineDetail();
    EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), BillLinesModel::Code);
}

// A command that posts the pending line first shows the balances with that line.
TEST_F(BillingWindow, ALinePostedByACommandShowsInTheBalances) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Amount, "20");
    QLabel* billBalance = nullptr;
    for (QLabel* label : form->findChildren<QLabel*>())
        if (label->accessibleName().startsWith(QLatin1String("Bill Balance")) &&
            label->buddy() == nullptr)
            billBalance = label;
    ASSERT_NE(billBalance, nullptr);
    EXPECT_EQ(billBalance->text(), CurrencyText(0));
    // Notes is a command that posts the pending line first. After it, the cursor is in Browse and
    // the label shows the 20.00 charge.
    form->BitBtnNotes->click();
    EXPECT_EQ(form->session()->lines().state(), db::CursorState::Browse);
    EXPECT_EQ(billBalance->text(), CurrencyText(20));
}

// Leaving the grid for another control selects the "Date" column, which leaves the code cell
// and fills the code's fee; a cell editor taking the focus is not leaving it.
TEST_F(BillingWindow, LeavingTheGridSelectsTheDateColumn) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    QApplication::setActiveWindow(form);
    const QModelIndex code = grid()->index(0, BillLinesModel::Code);
    form->DBGrid1->setCurrentIndex(code);
    form->DBGrid1->setFocus();
    form->DBGrid1->edit(code);
    auto* editor = form->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    // The editor takes the focus with a mouse reason, and this must not count as leaving the grid:
    // the column stays on Code.
    editor->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), BillLinesModel::Code);
    editor->setText("EXAM");
    // Focus returning to the grid commits the editor's text into the CODE field.
    form->DBGrid1->setFocus(Qt::MouseFocusReason);
    QApplication::processEvents();
    ASSERT_EQ(form->session()->lines().asString("CODE"), "EXAM");

    // A different control taking the focus is a real leave. The grid moves to Date, and leaving
    // the code cell fills EXAM's fee of 100 into AMOUNT.
    form->CheckBoxItem->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form->DBGrid1->currentIndex().column(), BillLinesModel::Date);
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 100.0);
    form->session()->CancelLine();
}

// "+" and "-" step a line's date in the Date column only: elsewhere they are typed, so a credit
// typed as "-10" into Amount stores -10, not 10.
TEST_F(BillingWindow, PlusAndMinusStepTheDateOnlyInTheDateColumn) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    QApplication::setActiveWindow(form);
    // Keys to whatever has the keyboard, as typed: the first opens the cell's editor.
    const auto typeInto = [&](int column, const char* keys) {
        form->DBGrid1->setCurrentIndex(grid()->index(0, column));
        form->DBGrid1->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        for (const char* k = keys; *k; ++k) {
            QWidget* to = QApplication::focusWidget();
            QTest::keyClick(to ? to : form->DBGrid1, *k);
        }
        // Refocusing the grid closes the editor and writes its text into the line.
        form->DBGrid1->setFocus(Qt::MouseFocusReason);  // the cell is left: its text goes in
        QApplication::processEvents();
    };
    // In Amount, "-" is ordinary text, so "-10" is stored as the credit -10.
    typeInto(BillLinesModel::Amount, "-10");
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), -10.0);
    const int32_t day = form->session()->lines().asDate("DATE");
    ASSERT_NE(day, 0);
    // In the Date column each "+" or "-" steps the date by one day. "-" gives day - 1, then "++"
    // gives day - 1 + 2 = day + 1.
    typeInto(BillLinesModel::Date, "-");
    EXPECT_EQ(form->session()->lines().asDate("DATE"), day - 1);
    typeInto(BillLinesModel::Date, "++");
    EXPECT_EQ(form->session()->lines().asDate("DATE"), day + 1);
    // The date steps left the amount at -10.
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), -10.0);
    // A step past the last date a line can hold is refused, and said so.
    const auto lastDay = int32_t(QDate(9999, 12, 31).toJulianDay());
    ASSERT_TRUE(form->session()->lines().setDate("DATE", lastDay).ok());
    typeInto(BillLinesModel::Date, "+");
    // The refused step keeps lastDay and shows the date-encoding message instead of wrapping or
    // clearing the date.
    EXPECT_EQ(form->session()->lines().asDate("DATE"), lastDay);
    EXPECT_EQ(messages.lastText(), InvalidDateEncodeText);
    form->session()->CancelLine();
}

// A line another workstation deleted while this one stood on it: the grid shows the lines the
// file has and says nothing (the row is gone, not unreadable).
TEST_F(BillingWindow, ALineDeletedElsewhereLeavesTheReloadQuiet) {
    ASSERT_NO_FATAL_FAILURE(openWithChargeAndPayment());
    auto* model = qobject_cast<BillLinesModel*>(grid());
    ASSERT_NE(model, nullptr);
    // The first reload puts the model on the posted lines, so recordNumber gives the payment line
    // the cursor stands on.
    model->reload();
    const uint32_t current = form->session()->lines().recordNumber();
    ASSERT_NE(current, 0u);
    {
        // A second shared cursor stands in for another workstation. It deletes the record and is
        // closed when this scope ends.
        auto other = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::Shared);
        ASSERT_TRUE(other.ok());
        ASSERT_TRUE((*other)->goTo(current).ok());
        ASSERT_TRUE((*other)->deleteRecord().ok());
    }
    const int before = model->rowCount();
    const auto told = messages.shown().size();
    model->reload();
    QApplication::processEvents();
    // The reload shows one row fewer (the deleted line) and adds no message, because a missing
    // record is not treated as an unreadable one.
    EXPECT_EQ(model->rowCount(), before - 1);
    EXPECT_EQ(messages.shown().size(), told) << messages.lastText().toStdString();
}

TEST_F(BillingWindow, DeletingTheEntireBillClosesAndRemovesIt) {
    ASSERT_NO_FATAL_FAILURE(openWithChargeAndPayment());
    // Answers in advance the confirmation that DeleteEntireBill asks for.
    messages.answer(MessageAnswer::Yes);
    form->DeleteEntireBill();
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
    // Both the invoice and its lines are removed, and SMITH1's balance is reduced by the bill's
    // 15.00 back to 0.00.
    EXPECT_EQ(rows(TableNo::Tran), 0);
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "0.00");
}

TEST_F(BillingWindow, TheItemPaymentDialogStaysOpenOnABadCode) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Amount, "120");
    ASSERT_TRUE(form->session()->PostLine());
    db::Cursor& lines = form->session()->lines();
    // The dialog is tied to the posted EXAM charge by its record number, with provider DDS.
    ui::TItemPayForm dialog(*form->session(), practice.files, lines.recordNumber(), 1, "DDS",
                            form);
    // An amount in parentheses is a negative amount. With ADJ it lowers the charges from 120 to 95
    // (120 - 25).
    dialog.EditAmount->setText("(25.00)");
    dialog.EditCode->setText("BOGUS");
    // accept() with an unknown code keeps the dialog's result at Rejected and shows the invalid
    // payment-code message, so the clerk can correct the code.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_EQ(messages.lastText(), BillText::kInvalidPaymentCode);
    dialog.EditCode->setText("ADJ");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(form->session()->values().totals.charges, 95);
}

// A line typed into the grid and the line of an item payment age from their own dates, as batch
// payments and finance charges do: an empty aging date would leave them out of a statement or
// ledger aged by item date, and a settled bill would print with a balance.
TEST_F(BillingWindow, NewLinesAgeFromTheirOwnDates) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Date, "3/1/2024");
    type(0, BillLinesModel::Amount, "120");
    ASSERT_TRUE(form->session()->PostLine());
    db::Cursor& lines = form->session()->lines();
    // AGE_DATE is stored as yyyymmdd from the line's own date: 3/1/2024 becomes 20240301.
    EXPECT_EQ(lines.asString("AGE_DATE"), "20240301");
    const uint32_t charge = lines.recordNumber();
    ui::TItemPayForm dialog(*form->session(), practice.files, charge, 1, "DDS", form);
    dialog.EditAmount->setText("(120.00)");
    dialog.EditCode->setText("ADJ");
    // The payment date 03/05 and the aging date 03/06 differ, so the stored rows show which date
    // went where.
    dialog.EditPaymentDate->setDateText("03/05/2024");
    dialog.EditAgingDate->setDateText("03/06/2024");
    dialog.accept();
    ASSERT_EQ(dialog.result(), QDialog::Accepted) << messages.lastText().toStdString();
    // Closing the bill writes the lines and totals read back below.
    ASSERT_TRUE(form->BitBtnNewClick());

    auto stored = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
    ASSERT_TRUE(stored.ok());
    std::vector<std::string> rows;
    // The first() and next() status ends the loop on error as well as at eof.
    for (db::Status st = (*stored)->first(); st && !(*stored)->eof(); st = (*stored)->next())
        rows.push_back((*stored)->asString("CODE") + " " + (*stored)->asString("DATE") + " " +
                       (*stored)->asString("AGE_DATE"));
    // The charge takes the patient aging date the payment gives it.
    EXPECT_EQ(rows, (std::vector<std::string>{"EXAM 20240301 20240306", "ADJ 20240305 20240305"}));
    // The ADJ of 120 settles the 120 charge, so the stored balance is 0.00.
    EXPECT_EQ(bill("1", "BALANCE"), "0.00");
}

TEST_F(BillingWindow, AnEstimateWindowWorksOnTheEstimateFilesOnly) {
    form->session()->CancelLine();
    // As in openEstimateWithDoneExam, the flag is set before FormSetup so the window is rebuilt
    // for estimates: new title, no item check box.
    form->EstimateMode = true;
    form->FormSetup();
    EXPECT_EQ(form->windowTitle(), "Patient Estimate");
    EXPECT_FALSE(form->CheckBoxItem->isVisibleTo(form));
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Amount, "50");
    type(0, BillLinesModel::Done, "yes");
    ASSERT_TRUE(form->session()->PostLine());
    // Answers No to the bill-estimate question that closing asks, so the estimate is kept and no
    // invoice is made.
    messages.answer(MessageAnswer::No);
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(messages.lastText(), ui::kBillEstimateQuestion);
    EXPECT_EQ(rows(TableNo::Estimate), 1);
    EXPECT_EQ(rows(TableNo::Invoice), 0);
}

TEST_F(BillingWindow, TheCalculatorPastesIntoTheLineAmountAndNeverIntoADate) {
    ui::TCalcForm calc;
    // A date edit cannot take a pasted number, so Paste is disabled. A plain line edit enables it.
    calc.prepare(form->MaskEditDate);
    EXPECT_FALSE(calc.BitBtnPaste->isEnabled());
    QLineEdit plain;
    calc.prepare(&plain);
    EXPECT_TRUE(calc.BitBtnPaste->isEnabled());
    // The keys 4, 0, x, 3, = compute 40 × 3 = 120, which is pasted as the text "120.00".
    for (const char* key : {"4", "0", "x", "3", "="}) calc.press(key);
    calc.paste();
    EXPECT_EQ(plain.text(), "120.00");

    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    calc.prepare(form->DBGrid1);
    // The keys give 12 + 3 = 15. Pasting into the grid writes 15 into the current line's AMOUNT.
    for (const char* key : {"1", "2", "+", "3", "="}) calc.press(key);
    EXPECT_EQ(calc.Display->text(), "15.00");
    calc.paste();
    EXPECT_EQ(form->session()->lines().asNumber("AMOUNT"), 15);
    ASSERT_TRUE(form->session()->PostLine());
}

TEST_F(BillingWindow, BillingAnEstimateOpensANewBillAndClosingItReturnsToEstimates) {
    ASSERT_NO_FATAL_FAILURE(openEstimateWithDoneExam());
    ASSERT_TRUE(form->session()->NewLine());
    ASSERT_TRUE(form->session()->lines().setString("CODE", "GOODS").ok());
    // The GOODS line is not marked done, so it stays on the estimate and is not billed.
    ASSERT_TRUE(form->session()->PostLine()) << "not done: stays on the estimate";
    // Yes to the bill-estimate question makes the close bill the estimate: the window switches to
    // billing on a new open bill whose charges are the done EXAM's 50.
    messages.answer(MessageAnswer::Yes);
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_FALSE(form->EstimateMode);
    EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(form->windowTitle(), "Patient Billing");
    EXPECT_EQ(form->session()->values().totals.charges, 50);

    // Closing the bill made from an estimate does not close the window. It returns to estimates in
    // header entry, with bill 1 stored at 50.00 and the EXAM flagged EST_BILLED.
    form->close();
    EXPECT_TRUE(form->EstimateMode) << "the window went back to estimates";
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(bill("1", "CHARGES"), "50.00");
    auto estimate =
        db::Cursor::open(practice.path(TableNo::EstimateDetail), db::AccessMode::ReadOnly);
    ASSERT_TRUE(moveTo(**estimate, "CODE", "EXAM"));
    EXPECT_TRUE((*estimate)->asBool("EST_BILLED"));
}

TEST_F(BillingWindow, ClosingAnEstimateThatIsBilledKeepsTheWindowOnTheNewBill) {
    ASSERT_NO_FATAL_FAILURE(openEstimateWithDoneExam());
    messages.answer(MessageAnswer::Yes);
    // With Yes answered, closing an estimate that has done lines bills it, and the window stays
    // open on the new bill.
    form->close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_FALSE(form->EstimateMode);
    EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
}

TEST_F(BillingWindow, OtherWindowsOpenABillOrStartOneForAPatient) {
    ASSERT_NO_FATAL_FAILURE(openWithChargeAndPayment());
    const uint32_t payment = form->session()->lines().recordNumber();
    ASSERT_TRUE(form->BitBtnNewClick());

    int returned = 0;
    // Opens bill 1 positioned on the payment line. The callback runs when that window is closed,
    // checked once below.
    TBillingForm* opened =
        ui::OpenBillingForBill(practice.files, false, 1, payment, [&] { ++returned; });
    EXPECT_EQ(opened->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(opened->session()->lines().recordNumber(), payment) << "on the chosen line";
    EXPECT_EQ(opened->MaskEditPatient->text(), "SMITH1");
    opened->close();
    EXPECT_EQ(returned, 1);

    // Starting for a patient stops at header entry. The patient is upper-cased, the date is
    // written as " 5/ 6/2024" with space-padded fields, and true gives an estimate window.
    TBillingForm* started =
        ui::StartBillingForPatient(practice.files, true, "smith2", QDate(2024, 5, 6));
    EXPECT_EQ(started->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(started->MaskEditPatient->text(), "SMITH2");
    EXPECT_EQ(started->MaskEditDate->dateText(), " 5/ 6/2024");
    EXPECT_EQ(started->windowTitle(), "Patient Estimate");
    started->close();
}

// An opener's list re-reads its row after the bill closes; a list whose window has gone is
// left alone.
TEST_F(BillingWindow, TheOpenersListShowsTheNewTotalsAfterTheClose) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Amount, "20");
    ASSERT_TRUE(form->BitBtnNewClick());

    auto list = db::Cursor::open(practice.path(TableNo::Invoice), db::AccessMode::Shared);
    ASSERT_TRUE(list.ok());
    // The list cursor sees CHARGES 20 because closing the first bill posted its pending line.
    ASSERT_TRUE((*list)->first().ok());
    ASSERT_DOUBLE_EQ((*list)->asNumber("CHARGES"), 20);
    QObject owner;
    const auto reread = [&list] { (void)(*list)->refresh(); };
    TBillingForm* opened = ui::OpenBillingForBill(practice.files, false, 1, 0);
    // The refresh is tied to owner and runs after the bill closes. Adding 15 makes the list read
    // 35 (20 + 15).
    opened->SetListToRefresh(reread, &owner);
    ASSERT_TRUE(line(*opened->session(), "EXAM", {{"AMOUNT", "15"}}));
    ASSERT_TRUE(opened->BitBtnNewClick());
    EXPECT_DOUBLE_EQ((*list)->asNumber("CHARGES"), 35) << "the list shows the new totals";

    auto gone = std::make_unique<QObject>();
    opened->MaskEditBill->setText("1");
    opened->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(opened->OpenBill());
    // The refresh is now tied to an object destroyed before the close, and the list's cursor is
    // freed too, so the close has to skip the refresh.
    opened->SetListToRefresh(reread, gone.get());
    gone.reset();
    list->reset();
    ASSERT_TRUE(line(*opened->session(), "EXAM", {{"AMOUNT", "5"}}));
    ASSERT_TRUE(opened->BitBtnNewClick()) << "a list whose window has gone is not touched";
    opened->close();
}

// Each window's Help button and F1 in its fields show its own page: the patient list's and
// claims management's, the look-up code's, and the billing window's for its line detail.
TEST_F(BillingWindow, HelpButtonsAndF1ShowTheWindowsOwnPage) {
    // RecordedHelpPages records the page number a help request asks for instead of showing it.
    RecordedHelpPages pages;
    openWithChargeAndPayment();
    ui::TPatientList patients(practice.files, nullptr);
    ui::TBillStatusForm claims(practice.files, ui::BillOpener());
    ui::TLookupForm lookup;
    ui::TTranDetailForm detail(*form->session(), form);
    struct Case {
        const char* window;
        QWidget* widget;
        int context;
    };
    const Case cases[] = {
        {"patient list", &patients, ui::TPatientList::kHelpContext},
        {"claims management", &claims, ui::TBillStatusForm::kHelpContext},
        {"edit lookup code", &lookup, ui::TLookupForm::kHelpContext},
        {"item detail options", &detail, ui::kBillingHelpContext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window);
        QPushButton* help = nullptr;
        // The Help button is found by its text with the mnemonic. If several match, the last one
        // found wins.
        for (QPushButton* b : c.widget->findChildren<QPushButton*>())
            if (b->text() == "&Help") help = b;
        ASSERT_NE(help, nullptr);
        ASSERT_TRUE(help->isEnabled());
        // Reset to -1 before each click, so a button that shows no page fails rather than passing
        // on the previous window's number.
        pages.shown = -1;
        help->click();
        EXPECT_EQ(pages.shown, c.context);
        // F1 shows the page of the window the focused field lies in.
        QLineEdit* field = c.widget->findChild<QLineEdit*>();
        ASSERT_NE(field, nullptr);
        // HelpContextOf gives the page F1 would show from that field. It must match the window's
        // own page.
        EXPECT_EQ(ui::HelpContextOf(field), c.context);
    }
}

// The billing-code edits of the run and item payment dialogs, set beside their list buttons,
// are named for a screen reader as every other field; the code window's description is named
// by its own label, never "Code:".
TEST_F(BillingWindow, BillingCodeEditsAreNamedForAScreenReader) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    type(0, BillLinesModel::Code, "EXAM");
    type(0, BillLinesModel::Amount, "120");
    ASSERT_TRUE(form->session()->PostLine());
    // The payment dialog needs a posted charge, so a 120 EXAM line is posted first.
    ui::TItemPayForm payment(*form->session(), practice.files,
                             form->session()->lines().recordNumber(), 1, "DDS", form);
    ui::TFinanceChargeForm finance(practice.files);
    ui::TContractForm contract(practice.files);
    struct Case {
        const char* dialog;
        QWidget* window;
        QLineEdit* code;
        const char* name;
    };
    const Case cases[] = {
        {"item payment", &payment, payment.EditCode, "Payment Code"},
        {"finance charges", &finance, finance.Fields.EditCode, "Billing Code"},
        {"contract payments", &contract, contract.Fields.EditCode, "Billing Code"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        EXPECT_EQ(accessibleNameOf(c.code).toStdString(), c.name);
        // unnamedFields lists any field a screen reader would read without a name. Joined, it must
        // be empty.
        EXPECT_EQ(unnamedFields(c.window).join(", ").toStdString(), "");
    }

    ui::TCodeForm codes(practice.files);
    codes.FormSetup();
    // In browse mode the description is an edit named by its own label, which must not be "Code:".
    ASSERT_FALSE(codes.insertMode());
    EXPECT_EQ(accessibleNameOf(codes.control("DESC")).toStdString(), "Description:");
}

TEST_F(BillingWindow, TheCodeCellProposesTheCodeAsItIsTyped) {
    typeHeader("SMITH1");
    ASSERT_TRUE(form->OpenBill());
    QApplication::setActiveWindow(form);
    const QModelIndex cell = grid()->index(0, BillLinesModel::Code);
    form->DBGrid1->setCurrentIndex(cell);
    form->DBGrid1->edit(cell);
    auto* editor = form->DBGrid1->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QApplication::processEvents();
    // The editor shows the typed letters in upper case, and nothing is completed until the
    // editor's data is stored.
    QTest::keyClicks(editor, "cle");
    EXPECT_EQ(editor->text(), "CLE");
    // Storing the editor's data turns the prefix CLE into the full code CLEAN in the line's CODE
    // field.
    form->DBGrid1->itemDelegate()->setModelData(editor, grid(), cell);
    EXPECT_EQ(form->session()->lines().asString("CODE"), "CLEAN");
    form->session()->CancelLine();
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

// Print hands the bill, closed with its header kept, to the statement window's printers.
TEST_F(BillingWindow, PrintClosesTheBillAndHandsItToTheStatementPrinters) {
    struct Call {
        bool ledger, estimates;
        QString client, patient, bill;
    };
    std::vector<Call> calls;
    // The printers are replaced by a recorder, so each print only notes the ledger and estimate
    // flags, the client, the patient and the bill.
    ui::windowLinks().printBill = [&calls](bool ledger, bool estimates, const QString& client,
                                           const QString& patient, const QString& bill) {
        calls.push_back({ledger, estimates, client, patient, bill});
    };
    openWithChargeAndPayment();
    const QString bill = form->MaskEditBill->text().trimmed();
    const QString client = form->session()->clientCode();
    ASSERT_FALSE(client.isEmpty());
    // Printing closes the bill but keeps the patient and the bill number in the header, so
    // OpenBill opens the same bill again.
    form->PrintBill(TBillingForm::PrintChoice::Statement);
    EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    EXPECT_EQ(form->MaskEditPatient->text(), "SMITH1");
    EXPECT_EQ(form->MaskEditBill->text().trimmed(), bill);
    ASSERT_TRUE(form->OpenBill());  // the same bill again
    EXPECT_EQ(form->MaskEditBill->text().trimmed(), bill);
    form->PrintBill(TBillingForm::PrintChoice::Ledger);
    // Two calls: the statement first with both flags off, then the ledger, each with the same
    // client, patient and bill.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_FALSE(calls[0].ledger);
    EXPECT_FALSE(calls[0].estimates);
    EXPECT_TRUE(calls[1].ledger);
    for (const Call& c : calls) {
        EXPECT_EQ(c.client, client);
        EXPECT_EQ(c.patient, "SMITH1");
        EXPECT_EQ(c.bill, bill);
    }

    // An estimate prints as estimates and has no ledger.
    calls.clear();
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(form->BitBtnNewClick());
    openEstimateWithDoneExam();
    // On an estimate, the ledger choice makes no call at all.
    form->PrintBill(TBillingForm::PrintChoice::Ledger);
    EXPECT_TRUE(calls.empty());
    // The statement print first asks whether to bill the done lines. Answering No keeps it an
    // estimate, printed with the estimates flag.
    messages.answer(MessageAnswer::No);  // the done lines are not billed now
    form->PrintBill(TBillingForm::PrintChoice::Statement);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_TRUE(calls[0].estimates);
    // Clears the recorder so later tests get no print link.
    ui::windowLinks().printBill = nullptr;
}

}  // namespace
}  // namespace tolvenix::test
