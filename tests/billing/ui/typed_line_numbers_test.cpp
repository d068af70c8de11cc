// A number typed into the bill window (a line's amount or units, Pay Item's amount, Line
// Detail's patient share, the bill number) is taken as exactly what was meant ("1,250.00" is
// 1250.00) or refused and told; a refusal stops the step on every road that would post the
// line, close the bill or end the program, and nothing is stored in its place.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QRadioButton>
#include <string>

#include "bill_line_roads.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/item_pay_form.h"
#include "billing/ui/tran_detail_form.h"
#include "core/text/typed_number.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

// What the practice's files give for a row that is not there.
const std::string kMissing = "<missing>";

struct Typed {
    int column;
    const char* text;
};

// Text no number field takes, in the cells of a payment line.
const Typed kRefused[] = {
    {BillLinesModel::Amount, "4O"},     {BillLinesModel::Amount, "abc"},
    {BillLinesModel::Amount, "1e3"},    {BillLinesModel::Amount, "12.3.4"},
    {BillLinesModel::Amount, "12.345"}, {BillLinesModel::Amount, "1,25.00"},
    {BillLinesModel::Units, "2x"},      {BillLinesModel::Units, "1e1"},
};

QString refusalOf(const Typed& typed) {
    const bool money = typed.column == BillLinesModel::Amount;
    return ReadTypedNumber(typed.text, money ? TypedDecimals::Cents : TypedDecimals::Whole)
        .refusal;
}

class TypedNumberRoads : public BillLineRoads, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        BillLineRoads::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_NO_FATAL_FAILURE(storeLine("EXAM"));
    }
    // A new line at the end, its code taken.
    void startLine(const char* code = "PAY") {
        if (form->session()->lines().state() != db::CursorState::Insert) {
            grid()->setFocus();
            key(Qt::Key_Insert);
        }
        const int row = grid()->currentIndex().row();
        ASSERT_EQ(row, model()->rowCount() - 1);
        ASSERT_TRUE(model()->setData(model()->index(row, BillLinesModel::Code), code));
    }
};

// Whatever road the clerk takes with refused text in a cell (open or already left), the
// refusal is told once, the step stops (no dialog, no menu, no close, no end), the text stays
// in its cell and nothing of the line is stored; Escape then gives the line up.
TEST_P(TypedNumberRoads, RefusedTextIsToldAndStopsTheStep) {
    for (const Typed& typed : kRefused) {
        SCOPED_TRACE(typed.text);
        ASSERT_NO_FATAL_FAILURE(startLine());
        ASSERT_EQ(grid()->currentIndex().row(), 1);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(typeInto(typed.column, typed.text));
        {
            OpenedWindows windows;
            take(GetParam(), 0);
            EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(", ").toStdString();
        }
        EXPECT_EQ(messages.shown().size(), 1) << messages.lastText().toStdString();
        EXPECT_EQ(messages.lastText(), refusalOf(typed));
        EXPECT_FALSE(programLeft);
        EXPECT_EQ(patientWindows, 0);
        EXPECT_EQ(printed, 0);
        ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
        EXPECT_FALSE(form->EstimateMode);
        EXPECT_EQ(stored("PAY", "AMOUNT"), kMissing) << "no payment line is stored";
        EXPECT_EQ(rows(TableNo::Tran), 1);
        EXPECT_EQ(grid()->currentIndex(), model()->index(1, typed.column));
        EXPECT_EQ(model()->index(1, typed.column).data().toString(), typed.text);

        // A second road, in a later action, is stopped and told again.
        messages.clear();
        take(Road::NewAccessibly);
        EXPECT_EQ(messages.lastText(), refusalOf(typed));
        EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);

        messages.clear();
        if (cellOpen()) key(Qt::Key_Escape);
        key(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        ASSERT_EQ(model()->rowCount(), 1) << "the payment line given up";
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedNumberRoads,
                         ::testing::Values(Road::Insert, Road::Up, Road::ClickOtherLine,
                                           Road::AltN, Road::AltB, Road::AltL, Road::AltI,
                                           Road::AltP, Road::NewByMouse, Road::NewAccessibly,
                                           Road::F6, Road::Estimates, Road::Exit),
                         ParamName);

class TypedNumberStored : public TypedNumberRoads {};
using TypedNumbers = BillLineRoads;

// What is wholly a number is stored as meant, on the roads that post the line.
TEST_P(TypedNumberStored, ANumberIsStoredAsMeant) {
    struct Case {
        const char* code;  // each case a line of its own code
        int column;
        const char* text;
        const char* field;
        double stored;
    };
    const Case cases[] = {
        {"PAY", BillLinesModel::Amount, "1,250.00", "AMOUNT", 1250},
        {"ADJ", BillLinesModel::Amount, "$40", "AMOUNT", 40},
        {"INSP", BillLinesModel::Amount, " 12.50 ", "AMOUNT", 12.5},
        {"WO", BillLinesModel::Units, "2", "UNITS", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        if (form->phase() != TBillingForm::Phase::BillOpen) {
            form->MaskEditProvider->setText("DDS");
            ASSERT_TRUE(form->OpenBill());
            QApplication::processEvents();
            ASSERT_NO_FATAL_FAILURE(storeLine("EXAM"));
        }
        ASSERT_NO_FATAL_FAILURE(startLine(c.code));
        ASSERT_NO_FATAL_FAILURE(typeInto(c.column, c.text));
        take(GetParam(), 0);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        ASSERT_NE(stored(c.code, c.field), "");
        EXPECT_DOUBLE_EQ(std::stod(stored(c.code, c.field)), c.stored);
        // The program's end leaves no window for another case.
        if (GetParam() == Road::Exit) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, TypedNumberStored,
                         ::testing::Values(Road::Insert, Road::Up, Road::ClickOtherLine,
                                           Road::AltN, Road::NewAccessibly, Road::Exit),
                         ParamName);

// Pay Item's amount and Line Detail's patient share: refused text keeps the dialog open on its
// edit with the refusal told and nothing stored; a number is stored as meant.
TEST_F(TypedNumbers, ThePaymentAndDetailDialogsReadTheirNumbersByTheRule) {
    ASSERT_NO_FATAL_FAILURE(storeLine("EXAM"));
    ASSERT_NO_FATAL_FAILURE(click(0, BillLinesModel::Date));
    db::Cursor& lines = form->session()->lines();
    const uint32_t charge = lines.recordNumber();
    const std::string shareBefore = stored("EXAM", "PAT_RESP");
    for (const char* text : {"4O", "abc", "1e3", "12.3.4", "12.345", "1,25.00"}) {
        SCOPED_TRACE(text);
        messages.clear();
        ui::TItemPayForm pay(*form->session(), practice.files, charge, 1, "DDS", form);
        pay.show();
        QApplication::setActiveWindow(&pay);
        pay.EditAmount->setText(text);
        pay.EditCode->setText("PAY");
        pay.accept();
        EXPECT_TRUE(pay.isVisible());
        EXPECT_EQ(messages.lastText(),
                  ReadTypedNumber(text, TypedDecimals::Cents).refusal);
        EXPECT_EQ(QApplication::focusWidget(), pay.EditAmount);
        EXPECT_EQ(stored("PAY", "AMOUNT"), kMissing);

        messages.clear();
        ui::TTranDetailForm detail(*form->session(), form);
        detail.show();
        detail.EditPatResp->setText(text);
        detail.accept();
        EXPECT_TRUE(detail.isVisible());
        EXPECT_EQ(messages.lastText(),
                  ReadTypedNumber(text, TypedDecimals::Cents).refusal);
        EXPECT_EQ(stored("EXAM", "PAT_RESP"), shareBefore);
    }
    ui::TTranDetailForm detail(*form->session(), form);
    detail.show();
    detail.EditPatResp->setText("1,250.00");
    detail.accept();
    EXPECT_FALSE(detail.isVisible());
    EXPECT_EQ(stored("EXAM", "PAT_RESP"), "1250.00");
    messages.clear();

    ui::TItemPayForm pay(*form->session(), practice.files, charge, 1, "DDS", form);
    pay.show();
    pay.EditAmount->setText("1,250.00");
    pay.EditCode->setText("PAY");
    pay.RadioPartial->setChecked(true);
    pay.accept();
    EXPECT_FALSE(pay.isVisible());
    EXPECT_EQ(stored("PAY", "AMOUNT"), "1250.00");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

// A bill number that is not wholly a number is refused, not taken for another bill (1e0 is not
// bill 1) or a new one.
TEST_F(TypedNumbers, ABillNumberThatIsNoNumberIsRefused) {
    ASSERT_NO_FATAL_FAILURE(storeLine("EXAM"));
    ASSERT_TRUE(form->BitBtnNewClick());
    QApplication::processEvents();
    ASSERT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
    for (const char* text : {"1e0", "1x", "1.5"}) {
        SCOPED_TRACE(text);
        messages.clear();
        form->MaskEditProvider->setText("DDS");
        form->MaskEditBill->setText(text);
        EXPECT_FALSE(form->OpenBill());
        EXPECT_EQ(messages.lastText(), BillText::kMissingInvoiceNumber);
        EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
        EXPECT_EQ(rows(TableNo::Invoice), 1);
    }
}

}  // namespace
}  // namespace tolvenix::test
