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

// Messages that note the page in front while each is shown.
struct PageAtMessage : ScriptedMessages {
    QTabWidget* tabs = nullptr;
    QList<int> pages;
    MessageAnswer present(const Message& message) override {
        if (tabs) pages << tabs->currentIndex();
        return ScriptedMessages::present(message);
    }
};

TEST(CodeWindow, ANewCodeIsCheckedStoredAndPricedUnderEverySchedule) {
    EnsureTestApplication();
    PageAtMessage messages;
    PracticeFiles practice = MakeBillingFiles();
    ui::TCodeForm form(practice.files);
    form.FormSetup();
    // An empty code file starts a new code at once.
    ASSERT_TRUE(form.insertMode());
    ASSERT_EQ(form.TableCode()->state(), db::CursorState::Insert);

    type(form.DBEditCode, "   ");
    messages.tabs = form.PageControl1;
    // A refused page change stays on the code page with the focus in the code edit; the other
    // pages (the fee rows) never show for a code that is not on file.
    for (int page : {ui::TCodeForm::PageOptions, ui::TCodeForm::PageFees}) {
        form.PageControl1->setCurrentIndex(page);
        EXPECT_EQ(messages.lastText(), kMissingCodeMessage);
        EXPECT_TRUE(form.insertMode());
        EXPECT_EQ(form.PageControl1->currentIndex(), ui::TCodeForm::PageCode);
        EXPECT_EQ(form.focusWidget(), form.DBEditCode);
    }
    EXPECT_EQ(messages.shown().size(), 2);
    EXPECT_EQ(messages.pages, (QList<int>{ui::TCodeForm::PageCode, ui::TCodeForm::PageCode}));
    messages.clear();

    type(form.DBEditCode, " D1110 ");
    type(qobject_cast<QLineEdit*>(form.control("DESC")), "Prophylaxis");
    type(qobject_cast<QLineEdit*>(form.control("FEE")), "80");
    form.OKClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();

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
