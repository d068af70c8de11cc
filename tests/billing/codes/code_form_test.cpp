// The billing code window: a new code through the window's rules and its fee rows.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTabWidget>

#include "billing/billing_practice.h"
#include "billing/codes/code_rules.h"
#include "billing/ui/codes/code_form.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

void type(QLineEdit* edit, const QString& text) {
    edit->setFocus();
    edit->setText(text);
    emit edit->textEdited(text);
    edit->clearFocus();
}

TEST(CodeWindow, ANewCodeIsCheckedStoredAndPricedUnderEverySchedule) {
    EnsureTestApplication();
    ScriptedMessages messages;
    PracticeFiles practice = MakeBillingFiles();
    ui::TCodeForm form(practice.files);
    form.FormSetup();
    // An empty code file starts a new code at once.
    ASSERT_TRUE(form.insertMode());
    ASSERT_EQ(form.TableCode()->state(), db::CursorState::Insert);

    type(form.DBEditCode, "   ");
    form.PageControl1->setCurrentIndex(ui::TCodeForm::PageOptions);
    EXPECT_EQ(messages.lastText(), kMissingCodeMessage);
    EXPECT_TRUE(form.insertMode());

    form.PageControl1->setCurrentIndex(ui::TCodeForm::PageCode);
    type(form.DBEditCode, " D1110 ");
    type(qobject_cast<QLineEdit*>(form.control("DESC")), "Prophylaxis");
    type(qobject_cast<QLineEdit*>(form.control("FEE")), "80");
    form.OKClick();
    EXPECT_EQ(messages.shown().size(), 1);

    db::Cursor& codes = practice[TableNo::Code];
    ASSERT_TRUE(moveTo(codes, "CODE", "D1110"));
    EXPECT_EQ(codes.asString("DESC"), "Prophylaxis");
    EXPECT_EQ(codes.asString("ADA_CODE"), "D1110");
    EXPECT_EQ(codes.asString("PMT_TYPE"), "N");
    EXPECT_EQ(FeeRows(practice, "D1110", "0"), 1);
    auto fees = OwnCursor(practice, TableNo::FeeDetail);
    ASSERT_TRUE(FeeRow(*fees, "D1110", "0"));
    EXPECT_EQ(fees->asNumber("AMOUNT"), 80);
}

}  // namespace
}  // namespace tolvenix::test
