// What is typed into a cell of the bill lines grid whose editor is still open survives every
// road that posts the line or ends the bill: Insert, Down, New pressed through the
// accessibility interface, the switch to Estimates (menu or Ctrl+E) and the program's exit.
// A code keeps its fee, as it does when its cell is left with Tab; text the cell refuses stops
// the road with a message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "billing_main_window.h"
#include "clerk_keys.h"
#include "core/accessible_actions.h"
#include "core/text/date_helpers.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

// How the clerk leaves the line while its cell is being typed in.
enum class Road { Insert, NewAccessibly, EstimatesMenu, CtrlE, Exit };

const char* roadName(Road road) {
    switch (road) {
        case Road::Insert: return "Insert";
        case Road::NewAccessibly: return "NewAccessibly";
        case Road::EstimatesMenu: return "EstimatesMenu";
        case Road::CtrlE: return "CtrlE";
        case Road::Exit: return "Exit";
    }
    return "";
}

class OpenCell : public BillingMainWindow {
protected:
    void SetUp() override {
        BillingMainWindow::SetUp();
        if (HasFatalFailure()) return;
        QApplication::setActiveWindow(main.get());
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        QApplication::processEvents();
    }
    QTableView* grid() { return form->DBGrid1; }
    QAbstractItemModel* model() { return grid()->model(); }
    void keys(const QString& text) { typeKeys(form, text); }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {}) { pressKey(form, k, modifiers); }
    // Types into the cell of the current line, leaving its editor open.
    void typeInto(int column, const QString& text) {
        grid()->setCurrentIndex(model()->index(grid()->currentIndex().row(), column));
        grid()->setFocus();
        keys(text);
        ASSERT_NE(grid()->indexWidget(grid()->currentIndex()), nullptr) << "no open cell";
    }
    // Leaves the line by the road.
    void take(Road road) {
        switch (road) {
            case Road::Insert:
                key(Qt::Key_Insert);
                break;
            case Road::NewAccessibly:
                doAccessibleAction(form->BitBtnNew, QAccessibleActionInterface::pressAction());
                // The button's press is animated: it clicks a moment later.
                QTest::qWait(300);
                break;
            case Road::EstimatesMenu:
                main->runCommand(ui::Command::Estimates);
                break;
            case Road::CtrlE:
                key(Qt::Key_E, Qt::ControlModifier);
                break;
            case Road::Exit:
                EXPECT_TRUE(exitProgram());
                break;
        }
        QApplication::processEvents();
    }
    std::string stored(const char* code, const char* field) {
        return read(TableNo::Tran, "CODE", code, field);
    }
};

class OpenCellRoads : public OpenCell, public ::testing::WithParamInterface<Road> {};

// A code typed into its cell is stored with its fee, whichever road leaves the line; the bill
// closed by the road counts it.
TEST_P(OpenCellRoads, ACodeInItsOpenCellIsStoredWithItsFee) {
    ASSERT_NO_FATAL_FAILURE(typeInto(BillLinesModel::Code, "EXAM"));
    take(GetParam());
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
    EXPECT_EQ(stored("PAY", "AMOUNT"), "40.00");
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Roads, OpenCellRoads,
                         ::testing::Values(Road::Insert, Road::NewAccessibly, Road::EstimatesMenu,
                                           Road::CtrlE, Road::Exit),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             return roadName(info.param);
                         });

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
