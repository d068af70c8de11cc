// Keys typed into the bill lines grid go into the cell the clerk chose, after Insert as well:
// a click on another line's cell, Tab along the new line; a value its cell cannot take is
// refused with a message, never dropped.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QTest>

#include "bill_session_fixture.h"
#include "clerk_keys.h"
#include "billing/ui/bill_lines_model.h"
#include "billing/ui/billing_form.h"
#include "core/data/file_form.h"
#include "core/test_app.h"
#include "core/text/currency_text.h"
#include "core/text/date_helpers.h"

namespace tolvenix::test {
namespace {

using ui::BillLinesModel;
using ui::TBillingForm;

class BillGridTyping : public ::testing::TestWithParam<bool>, public BillPractice {
protected:
    void SetUp() override {
        EnsureTestApplication();
        form = new TBillingForm(practice.files, ui::TChildForm::Lifetime::FreedOnClose);
        form->EstimateMode = GetParam();
        form->FormSetup();
        form->resize(1000, 620);
        form->show();
        QApplication::setActiveWindow(form);
        form->MaskEditPatient->setText("SMITH1");
        form->MaskEditProvider->setText("DDS");
        ASSERT_TRUE(form->OpenBill());
        QApplication::processEvents();
    }
    void TearDown() override {
        form->session()->CancelLine();
        (void)form->BitBtnNewClick();
        delete form;
    }
    QTableView* grid() { return form->DBGrid1; }
    QAbstractItemModel* model() { return grid()->model(); }
    void keys(const QString& text) { typeKeys(form, text); }
    void key(Qt::Key k) { pressKey(form, k); }
    void click(int row, int column) {
        const QRect cell = grid()->visualRect(model()->index(row, column));
        ASSERT_TRUE(cell.isValid());
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, {}, cell.center());
        QApplication::processEvents();
    }
    std::string lineField(const char* field) { return form->session()->lines().asString(field); }

    TBillingForm* form = nullptr;
};

// Insert on a line whose amount is being typed posts it with that amount and starts a new
// line with the grid keeping the focus: Tab, Tab and a code put the code into "Billing Code".
TEST_P(BillGridTyping, AfterInsertTabTabAndACodeGoIntoTheCodeCell) {
    ASSERT_TRUE(model()->setData(model()->index(0, BillLinesModel::Code), "EXAM"));
    grid()->setCurrentIndex(model()->index(0, BillLinesModel::Amount));
    grid()->setFocus();
    keys("35");
    key(Qt::Key_Insert);
    QApplication::processEvents();
    ASSERT_EQ(model()->rowCount(), 2);
    EXPECT_EQ(model()->index(0, BillLinesModel::Amount).data().toString(), CurrencyText(35));
    EXPECT_TRUE(grid()->hasFocus()) << "the focus is on "
                                   << QApplication::focusWidget()->objectName().toStdString();

    key(Qt::Key_Tab);
    key(Qt::Key_Tab);
    keys("EXAM");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(lineField("CODE"), "EXAM");
    EXPECT_EQ(lineField("EMPLOYEE"), "DDS") << "the provider is the bill's, not the code typed";
}

// After Insert, a click on a cell of the line above drops the untouched new line, and the keys
// typed then go into the cell clicked; text that is no date, typed into a "Date" cell, is
// refused with a message.
TEST_P(BillGridTyping, AfterInsertAClickOnTheLineAboveTakesTheKeysIntoThatCell) {
    ASSERT_TRUE(model()->setData(model()->index(0, BillLinesModel::Code), "EXAM"));
    ASSERT_TRUE(model()->setData(model()->index(0, BillLinesModel::Amount), "20"));
    grid()->setCurrentIndex(model()->index(0, BillLinesModel::Date));
    grid()->setFocus();
    key(Qt::Key_Insert);
    ASSERT_EQ(model()->rowCount(), 2);
    ASSERT_EQ(grid()->currentIndex().row(), 1);

    click(0, BillLinesModel::Amount);
    EXPECT_EQ(model()->rowCount(), 1) << "the untouched new line is dropped";
    EXPECT_EQ(grid()->currentIndex(), model()->index(0, BillLinesModel::Amount));
    keys("45");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_DOUBLE_EQ(form->session()->lines().asNumber("AMOUNT"), 45.0);
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();

    const int32_t day = form->session()->lines().asDate("DATE");
    click(0, BillLinesModel::Date);
    keys("EXAM");
    key(Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(messages.lastText(), InvalidDateText.arg("EXAM"));
    EXPECT_EQ(form->session()->lines().asDate("DATE"), day);
}

INSTANTIATE_TEST_SUITE_P(BillAndEstimate, BillGridTyping, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Estimate" : "Bill";
                         });

}  // namespace
}  // namespace tolvenix::test
