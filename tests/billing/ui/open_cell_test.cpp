// What is typed into a cell of the bill lines grid whose editor is still open survives every
// road that posts the line or ends the bill: Insert, Down, New pressed through the
// accessibility interface, the switch to Estimates (menu or Ctrl+E) and the program's exit.
// A code keeps its fee, as it does when its cell is left with Tab; text the cell refuses stops
// the road with a message.
#include <gtest/gtest.h>

#include "bill_line_roads.h"
#include "core/text/date_helpers.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;
using OpenCell = BillLineRoads;

class OpenCellRoads : public OpenCell, public ::testing::WithParamInterface<Road> {};

// A code typed into its cell is stored with its fee, whichever road leaves the line; the bill
// closed by the road counts it.
TEST_P(OpenCellRoads, ACodeInItsOpenCellIsStoredWithItsFee) {
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Code, "EXAM"));
    take(GetParam());
    EXPECT_EQ(programLeft, GetParam() == Road::Exit);
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "100.00");
    EXPECT_EQ(stored("EXAM", "EXTENDED"), "100.00");
    if (GetParam() != Road::Insert) {
        EXPECT_EQ(bill("1", "CHARGES"), "100.00");
        EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

// An amount typed over a payment line's amount is the one stored.
TEST_P(OpenCellRoads, AnAmountInItsOpenCellIsStored) {
    ASSERT_TRUE(model()->setData(model()->index(0, BillLinesModel::Code), "PAY"));
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Amount, "40"));
    take(GetParam());
    EXPECT_EQ(programLeft, GetParam() == Road::Exit);
    EXPECT_EQ(stored("PAY", "AMOUNT"), "40.00");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, OpenCellRoads,
                         ::testing::Values(Road::Insert, Road::NewAccessibly, Road::Estimates,
                                           Road::CtrlE, Road::Exit),
                         ParamName);

// Text the open cell cannot take stops the road: it is refused with a message, and the bill
// stays open on its line.
TEST_F(OpenCell, TextTheOpenCellRefusesKeepsTheBillOpen) {
    ASSERT_TRUE(model()->setData(model()->index(0, BillLinesModel::Code), "EXAM"));
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Date, "NODATE"));
    take(Road::NewAccessibly);
    EXPECT_EQ(messages.lastText(), InvalidDateText.arg("NODATE"));
    EXPECT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(grid()->currentIndex().column(), int(BillLinesModel::Date));
    EXPECT_EQ(rows(TableNo::Tran), 0);
}

// Down in a new line whose code is still in its editor posts the line with its fee and moves
// to a new line, so the keys typed next go into the new line's cells.
TEST_F(OpenCell, DownFromAnOpenCodeCellMovesToANewLine) {
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Code, "EXAM"));
    key(Qt::Key_Down);
    QApplication::processEvents();
    EXPECT_EQ(stored("EXAM", "AMOUNT"), "100.00");
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(grid()->currentIndex().row(), 1);

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    keys("CLEAN");
    key(Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_EQ(grid()->currentIndex().column(), int(BillLinesModel::Tooth));
    EXPECT_EQ(form->session()->lines().asString("CODE"), "CLEAN");
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 60.0);
    EXPECT_EQ(stored("EXAM", "SURFACE"), "");
}

}  // namespace
}  // namespace tolvenix::test
