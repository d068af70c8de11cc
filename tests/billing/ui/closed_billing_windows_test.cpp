// A closed billing window, kept for its next use, holds none of the practice's tables.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <memory>

#include "bill_session_fixture.h"
#include "billing/ui/billing_form.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

class ClosedBillingWindows : public ::testing::Test, public BillPractice {};

// Transaction entry closed after a bill, twice (shown again it bills as before): every table
// is free while the closed window waits for its next use.
TEST_F(ClosedBillingWindows, AClosedTransactionEntryLeavesEveryTableFree) {
    EnsureTestApplication();
    auto form = std::make_unique<ui::TBillingForm>(practice.files, ui::TChildForm::Lifetime::Kept);
    for (int use = 1; use <= 2; ++use) {
        SCOPED_TRACE(use);
        form->FormSetup();
        form->show();
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        ASSERT_TRUE(line(*form->session(), "EXAM", {{"AMOUNT", "20"}}));
        form->close();
        EXPECT_FALSE(form->isVisible());
    }
    EXPECT_EQ(practice.heldOpen(), std::vector<int>{});
    form.reset();
    practice.open();
    EXPECT_EQ(patient("SMITH1", "CHARGES"), "40.00");
}

}  // namespace
}  // namespace tolvenix::test
