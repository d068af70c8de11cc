// The roads that end the billing window's bill besides its own close: the switch between
// Transaction Entry and Estimates, the program's exit, and the window destroyed with the program.
// Each either closes the bill with its totals or is refused with the bill left open.
#include <gtest/gtest.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QTableView>

#include "billing_main_window.h"
#include "billing/ledger/bill_texts.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

class BillEnding : public BillingMainWindow {
protected:
    QAbstractItemModel* grid() { return form->DBGrid1->model(); }
    // A bill (or estimate) of SMITH1 with a stored EXAM of 55.00 and, on a new line, the code
    // NOPE, which the rules refuse.
    void openWithRefusedLine() {
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Code), "EXAM"));
        ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Amount), "55"));
        ASSERT_TRUE(form->session()->PostLine());
        ASSERT_TRUE(form->session()->NewLine());
        ASSERT_TRUE(form->session()->lines().setString("CODE", "NOPE").ok());
    }
};

// The switch to the other mode closes the bill as New does: a line the rules refuse keeps the
// window on the bill in its mode, with the line as typed; once the line is right the switch
// closes the bill with its totals. The same holds from Estimates back to Transaction Entry.
TEST_F(BillEnding, TheSwitchToTheOtherModeClosesTheBillOrIsRefused) {
    struct Road {
        bool estimate;
        ui::Command other;
        const char* caption;
    };
    for (const Road road : {Road{false, ui::Command::Estimates, "Patient Billing"},
                            Road{true, ui::Command::TransactionEntry, "Patient Estimate"}}) {
        SCOPED_TRACE(road.caption);
        if (road.estimate) main->runCommand(ui::Command::Estimates);
        ASSERT_EQ(form->EstimateMode, road.estimate);
        ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
        const QString number = form->MaskEditBill->text();
        messages.clear();

        main->runCommand(road.other);
        EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
        EXPECT_EQ(form->EstimateMode, road.estimate);
        EXPECT_EQ(form->windowTitle(), road.caption);
        ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
        EXPECT_EQ(form->session()->lines().asString("CODE"), "NOPE") << "the line as typed";

        ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
        main->runCommand(road.other);
        EXPECT_NE(form->EstimateMode, road.estimate);
        EXPECT_EQ(form->phase(), TBillingForm::Phase::HeaderEntry);
        if (!road.estimate) {
            EXPECT_EQ(bill(number.toStdString(), "CHARGES"), "100.00");
            EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
        } else {
            EXPECT_EQ(read(TableNo::Estimate, "INVOICE", number.toStdString(), "CHARGES"),
                      "100.00");
        }
    }
}

// Leaving Estimates with done items not yet billed offers to bill them; Yes leaves the window
// on the bill made from them, which the switch keeps open.
TEST_F(BillEnding, TheSwitchFromEstimatesKeepsTheBillMadeFromItsDoneItems) {
    main->runCommand(ui::Command::Estimates);
    form->MaskEditPatient->setText("SMITH1");
    form->MaskEditProvider->setText("DDS");
    ASSERT_TRUE(form->OpenBill());
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Amount), "50"));
    ASSERT_TRUE(grid()->setData(grid()->index(0, BillLinesModel::Done), "Yes"));
    ASSERT_TRUE(form->session()->PostLine());
    messages.answer(MessageAnswer::Yes);
    main->runCommand(ui::Command::TransactionEntry);
    EXPECT_EQ(messages.lastText(), ui::kBillEstimateQuestion);
    EXPECT_FALSE(form->EstimateMode);
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    ASSERT_FALSE(form->session()->estimateMode());
    EXPECT_EQ(form->windowTitle(), "Patient Billing");
    ASSERT_TRUE(form->BitBtnNewClick());
    EXPECT_EQ(bill("1", "CHARGES"), "50.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "50.00");
}

// The program's exit closes every window first: a bill with a refused line keeps the program
// running on it; once it is right, the exit writes the bill's totals.
TEST_F(BillEnding, TheExitClosesTheBillOrIsRefused) {
    ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
    messages.clear();
    EXPECT_FALSE(exitProgram());
    EXPECT_EQ(messages.lastText(), BillText::kInvalidBillingCode);
    EXPECT_TRUE(main->isVisible());
    ASSERT_EQ(form->phase(), TBillingForm::Phase::BillOpen);
    EXPECT_EQ(form->session()->lines().asString("CODE"), "NOPE");

    ASSERT_TRUE(setValues(form->session()->lines(), {{"CODE", "EXAM"}, {"AMOUNT", "45"}}).ok());
    EXPECT_TRUE(exitProgram());
    EXPECT_EQ(bill("1", "CHARGES"), "100.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "100.00");
}

// A program ended without the exit question (a sign-on cancelled after a log-off) destroys the
// window with its bill open: the stored lines keep their totals, the refused line is left out
// and the user told so.
TEST_F(BillEnding, AWindowDestroyedWithItsBillOpenWritesItsTotals) {
    ASSERT_NO_FATAL_FAILURE(openWithRefusedLine());
    messages.clear();
    main.reset();
    form = nullptr;
    EXPECT_EQ(messages.lastText(), ui::kLineLeftOutMessage.arg("bill", "1"));
    EXPECT_EQ(bill("1", "CHARGES"), "55.00");
    EXPECT_EQ(patient("SMITH1", "BALANCE"), "55.00");
    EXPECT_EQ(rows(TableNo::Tran), 1);
}

}  // namespace
}  // namespace tolvenix::test
