// A billing code the line takes brings its fee and defaults at that moment, whichever road then
// leaves the line (Up, Page Up, Down, a click on another line, Tab, Enter), and typing a code
// again brings its fee back. An amount typed on a new line without a code is told, never
// dropped; Escape on a line in edit gives back what the line held; the balances panel reads
// its amounts to a screen reader.
#include <gtest/gtest.h>

#include <QLabel>
#include <array>
#include <string>

#include "bill_line_roads.h"
#include "billing/ledger/bill_texts.h"
#include "core/text/currency_text.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

double number(const std::string& text) { return text.empty() ? -1 : std::stod(text); }

class CodeTakenRoads : public BillLineRoads, public ::testing::WithParamInterface<Road> {};

// A code typed into a new line's cell and left by the road is stored with its fee; an
// inventory code's stock is taken for a line that carries its fee.
TEST_P(CodeTakenRoads, ACodeTypedIntoANewLineKeepsItsFee) {
    struct Case {
        const char* code;
        double fee;
    };
    for (const Case& c : {Case{"EXAM", 100}, Case{"STOCK", 5}}) {
        SCOPED_TRACE(c.code);
        ASSERT_NO_FATAL_FAILURE(storeLine("PAY", "40"));
        ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Code, c.code));
        take(GetParam(), 0);
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        ASSERT_TRUE(form->BitBtnNewClick());
        EXPECT_DOUBLE_EQ(number(stored(c.code, "AMOUNT")), c.fee);
        EXPECT_DOUBLE_EQ(number(stored(c.code, "EXTENDED")), c.fee);
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill()) << "a new bill for the next code";
        QApplication::processEvents();
    }
    EXPECT_DOUBLE_EQ(number(code("STOCK", "ON_HAND")), 9);
}

// A line stored at 0.00 whose code is typed again, and left by the road, takes the code's fee.
TEST_P(CodeTakenRoads, TypingTheCodeAgainBringsItsFeeBack) {
    // Up and Page Up leave the lower line, the other roads the upper one.
    const bool fromBelow = GetParam() == Road::Up || GetParam() == Road::PageUp;
    for (const char* code : fromBelow ? std::array{"PAY", "EXAM"} : std::array{"EXAM", "PAY"})
        ASSERT_NO_FATAL_FAILURE(storeLine(code, QString(code) == "PAY" ? "40" : "0"));
    ASSERT_EQ(stored("EXAM", "AMOUNT"), "0.00");
    const int exam = fromBelow ? 1 : 0;
    // The new line after the two goes unused; the code is typed again on the EXAM line.
    click(exam, BillLinesModel::Code);
    ASSERT_EQ(model()->rowCount(), 2);
    ASSERT_EQ(model()->index(exam, BillLinesModel::Code).data().toString(), "EXAM");
    ASSERT_EQ(grid()->currentIndex(), model()->index(exam, BillLinesModel::Code));
    keys("EXAM");
    ASSERT_TRUE(cellOpen());
    take(GetParam(), 1 - exam);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "100.00");
    EXPECT_EQ(stored("PAY", "AMOUNT"), "40.00");
}

INSTANTIATE_TEST_SUITE_P(Roads, CodeTakenRoads,
                         ::testing::Values(Road::Up, Road::PageUp, Road::Down,
                                           Road::ClickOtherLine, Road::Tab, Road::Enter),
                         ParamName);

using CodeFees = BillLineRoads;

// An amount typed before the code is the line's own: the code taken after it keeps it. Another
// code taken later on the same line brings that code's fee.
TEST_F(CodeFees, AnAmountTypedFirstStaysAndAnotherCodeBringsItsOwnFee) {
    const int row = grid()->currentIndex().row();
    ASSERT_TRUE(model()->setData(model()->index(row, BillLinesModel::Amount), "35"));
    ASSERT_TRUE(model()->setData(model()->index(row, BillLinesModel::Code), "EXAM"));
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 35);
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "35.00");

    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    const int next = grid()->currentIndex().row();
    ASSERT_TRUE(model()->setData(model()->index(next, BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(model()->setData(model()->index(next, BillLinesModel::Code), "CLEAN"));
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 60);
}

// A new line with an amount but no code is told ("Invalid Billing Code") and kept, whatever
// road would post it; the bill is not deleted under it.
TEST_F(CodeFees, AnAmountWithoutACodeIsToldNotDropped) {
    for (Road road : {Road::AltN, Road::Insert, Road::NewAccessibly, Road::Estimates, Road::Exit}) {
        SCOPED_TRACE(RoadName(road));
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Amount, "40"));
        OpenedWindows windows;
        take(road);
        EXPECT_FALSE(programLeft);
        EXPECT_TRUE(windows.opened().isEmpty()) << windows.opened().join(", ").toStdString();
        EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
        EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
        EXPECT_FALSE(form->EstimateMode);
        EXPECT_EQ(form->session()->lines().state(), db::CursorState::Insert);
        EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 40);
        EXPECT_EQ(rows(TableNo::Invoice), 1) << "the bill is kept";
        EXPECT_EQ(grid()->currentIndex().column(), int(BillLinesModel::Code));
    }
    // Given its code, the line is stored with the amount typed.
    keys("PAY");
    key(Qt::Key_Return);
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(stored("PAY", "AMOUNT"), "40.00");
}

// Escape on a stored line whose code (and so its fee) was changed puts the line back as it
// was, with no "Invalid Billing Code" however often it is pressed; a second Escape, with the
// line back, is the window's.
TEST_F(CodeFees, EscapeGivesBackWhatTheLineHeld) {
    ASSERT_NO_FATAL_FAILURE(storeLine("EXAM", "80"));
    for (const char* typed : {"WRONG", "CLEAN"}) {
        SCOPED_TRACE(typed);
        click(0, BillLinesModel::Code);
        keys(typed);
        key(Qt::Key_Return);
        QApplication::processEvents();
        ASSERT_EQ(form->session()->lines().state(), db::CursorState::Edit);
        key(Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
        EXPECT_EQ(form->session()->lines().state(), db::CursorState::Browse);
        EXPECT_EQ(model()->index(0, BillLinesModel::Code).data().toString(), "EXAM");
        EXPECT_EQ(model()->index(0, BillLinesModel::Amount).data().toString(), CurrencyText(80));
        EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    }
    // Escape in an open cell gives back the cell; the next gives back the line.
    click(0, BillLinesModel::Amount);
    keys("12");
    key(Qt::Key_Tab);
    keys("7");
    key(Qt::Key_Escape);
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(model()->index(0, BillLinesModel::Amount).data().toString(), CurrencyText(80));
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "80.00");
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible()) << "with the line as it was, Escape closes the window";
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "80.00");
}

// On a bill without lines, Escape gives up what was typed into its new line; the next, on the
// empty new line, closes the window and the empty bill goes.
TEST_F(CodeFees, EscapeOnANewBillGivesUpTheLineThenCloses) {
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Amount, "40"));
    key(Qt::Key_Return);
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(model()->rowCount(), 1);
    EXPECT_TRUE(form->session()->newLineEmpty());
    key(Qt::Key_Escape);
    QApplication::processEvents();
    EXPECT_FALSE(form->isVisible());
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    EXPECT_EQ(rows(TableNo::Invoice), 0);
}

// The balances panel gives each amount to a screen reader with its title.
TEST_F(CodeFees, TheBalancesReadTheirAmounts) {
    ASSERT_NO_FATAL_FAILURE(storeLine("EXAM"));
    QStringList names;
    for (QLabel* label : form->findChildren<QLabel*>()) names << accessibleNameOf(label);
    EXPECT_TRUE(names.contains("Bill Balance " + CurrencyText(100))) << names.join(" | ").toStdString();
    EXPECT_TRUE(names.contains("Patient Balance " + CurrencyText(100)))
        << names.join(" | ").toStdString();
}

}  // namespace
}  // namespace tolvenix::test
