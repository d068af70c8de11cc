// Amounts typed into the billing windows outside the bill (the batch payment, the finance
// charge run, the fee adjustment, the code window): what a person means, or refused with a
// message that names the text and stops the step, nothing stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "bill_session_fixture.h"
#include "billing/fees/fee_adjust.h"
#include "billing/ui/codes/code_form.h"
#include "billing/ui/fees/fee_adjust_form.h"
#include "billing/ui/finance/finance_charge_form.h"
#include "billing/ui/payments/apply_payments_form.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

// Texts that are not wholly an amount: each is refused and told.
const char* const kNotAmounts[] = {"4O", "2x", "abc", "1e3", "12.3.4", "1,25.00", "12.345"};

// Fixture whose SMITH1 bill is 2000, so a 1,250.00 payment fits below it and a 1,999.99 minimum
// balance is reached.
class TypedAmounts : public ::testing::Test, public BillPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        addCode("FIN", "CH", {});
        auto s = session();
        ASSERT_TRUE(open(*s, "SMITH1"));
        ASSERT_TRUE(line(*s, "EXAM", {{"DATE", "1/10/2024"}, {"AMOUNT", "2000"}}));
        ASSERT_TRUE(s->Close());
    }
    int linesOf(const char* code) {
        int n = 0;
        auto c = db::Cursor::open(practice.path(TableNo::Tran), db::AccessMode::ReadOnly);
        for (db::Status st = (*c)->first(); st && !(*c)->eof(); st = (*c)->next())
            n += (*c)->asString("CODE") == code ? 1 : 0;
        return n;
    }
    // Unlike the batch window helper, this one does not call SetData, so the test can see SetData
    // refuse.
    static void startPayment(ui::TApplyPaymentsForm& form, const QString& amount) {
        form.show();
        QApplication::setActiveWindow(&form);
        form.EditPatient->setText("SMITH1");
        form.EditPaymentCode->setText("PAY");
        form.EditWriteOffCode->setText("WO");
        form.EditAmount->setText(amount);
    }
    // Types `text` into the open editor of a bill's payment cell, as the clerk does.
    static void typeIntoPaymentCell(ui::TApplyPaymentsForm& form, const QString& text) {
        // Column 5 is the bill's payment cell; its editor is opened as a clerk would open it.
        const QModelIndex payment = form.GridBills->model()->index(0, 5);
        form.GridBills->setCurrentIndex(payment);
        form.GridBills->edit(payment);
        auto* editor = qobject_cast<QLineEdit*>(form.GridBills->indexWidget(payment));
        ASSERT_NE(editor, nullptr);
        editor->setText(text);
    }
};

TEST_F(TypedAmounts, BatchPaymentAmountIsTakenAsMeantOrTheStartIsRefused) {
    {
        ui::TApplyPaymentsForm form(practice.files);
        // The thousands separator is accepted: "1,250.00" becomes 1250.00 unapplied.
        startPayment(form, "1,250.00");
        ASSERT_TRUE(form.SetData()) << messages.lastText().toStdString();
        EXPECT_DOUBLE_EQ(form.batch()->unapplied(), 1250.00);
        // Yes cancels the payment, so nothing is written as the form goes away.
        messages.answer(MessageAnswer::Yes);
        form.BitBtnCancelClick();
    }
    for (const char* typed : kNotAmounts) {
        SCOPED_TRACE(typed);
        ui::TApplyPaymentsForm form(practice.files);
        startPayment(form, typed);
        messages.clear();
        EXPECT_FALSE(form.SetData());
        EXPECT_FALSE(form.started());
        // Each refusal shows exactly one message, which names the typed text.
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
        EXPECT_TRUE(form.EditAmount->hasFocus());
        EXPECT_EQ(form.EditAmount->text(), typed);  // kept to be mended
    }
}

// An amount still open in a bill's cell when New is pressed: the meant amount is written; one
// that is no amount is told and New writes nothing, the payment staying started.
TEST_F(TypedAmounts, BatchPaymentCellIsTakenAsMeantOrNewStops) {
    {
        ui::TApplyPaymentsForm form(practice.files);
        startPayment(form, "1,250.00");
        ASSERT_TRUE(form.SetData());
        // Applying 1,250.00 to the 2000 bill leaves a balance of 750.00.
        ASSERT_NO_FATAL_FAILURE(typeIntoPaymentCell(form, "1,250.00"));
        form.BitBtnNew->click();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        EXPECT_FALSE(form.started());
        EXPECT_EQ(linesOf("PAY"), 1);
        EXPECT_EQ(bill("1", "BALANCE"), "750.00");
    }
    for (const char* typed : kNotAmounts) {
        SCOPED_TRACE(typed);
        ui::TApplyPaymentsForm form(practice.files);
        // A start of 100 is valid, so only the cell's text can stop New.
        startPayment(form, "100");
        ASSERT_TRUE(form.SetData());
        ASSERT_NO_FATAL_FAILURE(typeIntoPaymentCell(form, typed));
        messages.clear();
        form.BitBtnNew->click();
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
        EXPECT_TRUE(form.started()) << "New stops";
        // The one PAY line is the one written by the first block; New added none.
        EXPECT_EQ(linesOf("PAY"), 1);
        EXPECT_EQ(bill("1", "VALUE1"), "0.00") << "nothing staged";
        messages.answer(MessageAnswer::Yes);
        form.BitBtnCancelClick();
    }
}

TEST_F(TypedAmounts, FinanceChargeRateAndMinimumsRefuseWhatIsNoNumber) {
    for (auto edit : {&ui::TFinanceChargeForm::EditRate, &ui::TFinanceChargeForm::EditMinimumBalance,
                      &ui::TFinanceChargeForm::EditMinimumCharge}) {
        for (const char* typed : kNotAmounts) {
            // Three decimals are allowed for a rate, which shows as 0.000, so "12.345" is a valid
            // rate and is skipped.
            if (edit == &ui::TFinanceChargeForm::EditRate && QByteArray(typed) == "12.345") continue;
            ui::TFinanceChargeForm form(practice.files);
            // The trace names the edit by its object name along with the typed text.
            SCOPED_TRACE((form.*edit)->objectName().toStdString() + " " + typed);
            form.Fields.EditCode->setText("FIN");
            form.EditRate->setText("1.5");
            (form.*edit)->setText(typed);
            messages.clear();
            form.accept();
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
            EXPECT_EQ(form.result(), 0) << "the window stays";
            // A refused run writes no FIN line.
            EXPECT_EQ(linesOf("FIN"), 0);
        }
    }
    // A minimum with a thousands separator is the amount meant: a balance of 2,000.00 reaches it.
    ui::TFinanceChargeForm form(practice.files);
    form.Fields.EditCode->setText("FIN");
    form.EditRate->setText("1.5");
    form.EditMinimumBalance->setText("1,999.99");
    form.accept();
    // The 2000 balance reaches the 1,999.99 minimum, so the run accepts and writes one FIN line.
    EXPECT_EQ(form.result(), int(QDialog::Accepted)) << messages.lastText().toStdString();
    EXPECT_EQ(linesOf("FIN"), 1);
}

TEST_F(TypedAmounts, FeeAdjustmentRefusesWhatIsNoNumberAndCalculatesNothing) {
    for (auto edit : {&ui::TFeeAdjustForm::EditAmount, &ui::TFeeAdjustForm::EditPercent,
                      &ui::TFeeAdjustForm::EditRoundTo}) {
        for (const char* typed : kNotAmounts) {
            // "12.345" is skipped for the percent edit, as it is for the rate.
            if (edit == &ui::TFeeAdjustForm::EditPercent && QByteArray(typed) == "12.345") continue;
            ui::TFeeAdjustForm form(practice.files);
            ASSERT_TRUE(form.FormSetup());
            SCOPED_TRACE(std::string(typed));
            form.EditSchedule->setText(QStringLiteral("PPO"));
            // Emitting editingFinished makes the window take PPO as the schedule, as leaving the
            // field would.
            emit form.EditSchedule->editingFinished();
            (form.*edit)->setText(typed);
            messages.clear();
            form.BitBtnCalculate->click();
            ASSERT_EQ(messages.shown().size(), 1);
            EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
            // Nothing was calculated: Save has no new fees to write.
            form.BitBtnSave->click();
            // Save reports kCalculateFirstMessage, which shows the refused Calculate produced no
            // fees.
            EXPECT_EQ(messages.lastText(), kCalculateFirstMessage);
            form.close();
        }
    }
}

// The code window's amounts are bound fields: typed text is stored as meant or refused on OK.
TEST_F(TypedAmounts, CodeWindowStoresTheFeeAsMeantOrRefusesIt) {
    ui::TCodeForm form(practice.files);
    form.FormSetup();
    form.show();
    db::Cursor& codes = practice[TableNo::Code];
    ASSERT_TRUE(moveTo(codes, "CODE", "EXAM"));
    // The form is moved to EXAM's record so its FEE field is the one edited.
    ASSERT_TRUE(form.GotoRecNo(codes.recordNumber()));
    auto* fee = qobject_cast<QLineEdit*>(form.control("FEE"));
    ASSERT_NE(fee, nullptr);
    const std::string before = code("EXAM", "FEE");
    for (const char* typed : kNotAmounts) {
        SCOPED_TRACE(typed);
        fee->setFocus();
        fee->selectAll();
        // selectAll followed by keyClicks replaces the field's text as typing would.
        QTest::keyClicks(fee, typed);
        messages.clear();
        form.OKClick();
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.lastText().contains(typed)) << messages.lastText().toStdString();
        // A refused OK leaves EXAM's stored fee as it was.
        EXPECT_EQ(code("EXAM", "FEE"), before);
    }
    fee->setFocus();
    fee->selectAll();
    QTest::keyClicks(fee, "1,250.00");
    messages.clear();
    form.OKClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    // "1,250.00" typed into FEE is stored as 1250.00.
    EXPECT_EQ(code("EXAM", "FEE"), "1250.00");
}

}  // namespace
}  // namespace tolvenix::test
