// The billing history window closed while its question is up.
#include <gtest/gtest.h>

#include "billing/billing_practice.h"
#include "billing/ui/bill_list/bill_history_form.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

// Answers Yes to "Delete record?" after closing the window it was asked for, as the window
// manager or the accessibility interface can while the box is up.
class ClosingThenYes : public MessagePresenter {
public:
    explicit ClosingThenYes(QWidget* window) : m_window(window) {
        Messages::setPresenter(this);
    }
    ~ClosingThenYes() override { Messages::setPresenter(nullptr); }
    MessageAnswer present(const Message&) override {
        m_window->close();
        return MessageAnswer::Yes;
    }

private:
    QWidget* m_window;
};

TEST(BillHistoryWindow, AYesToTheDeletionAfterTheWindowClosedDeletesNothing) {
    EnsureTestApplication();
    PracticeFiles practice({TableNo::BillHistory});
    {
        auto history = OwnCursor(practice, TableNo::BillHistory);
        ASSERT_TRUE(addRow(*history, {{"INVOICE", "7"}, {"DATE", "3/5/2026"}}).ok());
    }
    ui::TBillHistoryForm form(practice.files, 7);
    form.show();
    ASSERT_NE(form.TableHistory(), nullptr);
    {
        ClosingThenYes closer(&form);
        form.DeleteClick();
    }
    EXPECT_FALSE(form.isVisible());
    auto history = OwnCursor(practice, TableNo::BillHistory);
    EXPECT_EQ(rowCount(*history), 1);
}

}  // namespace
}  // namespace tolvenix::test
