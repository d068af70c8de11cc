// The billing code window: a new code through the window's rules and its fee rows.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <memory>

#include "billing/billing_practice.h"
#include "billing/codes/code_rules.h"
#include "billing/ui/codes/code_form.h"
#include "core/accessible_actions.h"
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

// A code window shown on the practice's one code, D1110.
class CodeWindowOnOneCode : public ::testing::Test {
protected:
    void SetUp() override {
        EnsureTestApplication();
        ASSERT_TRUE(addRow(practice[TableNo::Code],
                           {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"DESC", "Prophylaxis"}})
                        .ok());
        form = std::make_unique<ui::TCodeForm>(practice.files);
        form->FormSetup();
        form->resize(900, 600);
        form->show();
    }

    ScriptedMessages messages;
    PracticeFiles practice = MakeBillingFiles();
    std::unique_ptr<ui::TCodeForm> form;
};

// The fee rows' column titles are shown whole.
TEST_F(CodeWindowOnOneCode, FeeColumnTitlesAreNotClipped) {
    form->PageControl1->setCurrentIndex(ui::TCodeForm::PageFees);
    QHeaderView* header = form->GridFees->horizontalHeader();
    ASSERT_GT(header->count(), 0);
    for (int c = 0; c < header->count(); ++c)
        EXPECT_GE(form->GridFees->columnWidth(c), header->sectionSizeHint(c))
            << form->GridFees->model()->headerData(c, Qt::Horizontal).toString().toStdString();
}

// On the compound page a click in a row's Units box takes the focus there while the code's hint
// is shown, so the units typed next go into the Units box and the code stays as typed; the hint
// leaves the Units box in view.
TEST_F(CodeWindowOnOneCode, ClickInUnitsWhileTheCodeHintShowsTypesUnits) {
    QApplication::setActiveWindow(form.get());
    form->PageControl1->setCurrentIndex(ui::TCodeForm::PageCompound);
    auto* code = qobject_cast<QLineEdit*>(form->control("CODE1"));
    auto* units = qobject_cast<QLineEdit*>(form->control("UNITS1"));
    ASSERT_TRUE(code && units);
    code->setFocus();
    QTest::keyClicks(code, "D1110");
    auto* hint = form->findChild<QWidget*>(QStringLiteral("PanelAutoFill"));
    ASSERT_TRUE(hint);
    ASSERT_TRUE(hint->isVisible());
    const QRect unitsBox(units->mapTo(form.get(), QPoint(0, 0)), units->size());
    const QRect hintBox(hint->mapTo(form.get(), QPoint(0, 0)), hint->size());
    EXPECT_FALSE(hintBox.intersects(unitsBox));

    // The click goes to whatever lies on top at the Units box's centre.
    const QPoint centre = units->mapToGlobal(units->rect().center());
    QWidget* under = form->childAt(form->mapFromGlobal(centre));
    ASSERT_TRUE(under);
    QTest::mouseClick(under, Qt::LeftButton, {}, under->mapFromGlobal(centre));
    EXPECT_EQ(QApplication::focusWidget(), units);
    QTest::keyClicks(QApplication::focusWidget(), "2");
    EXPECT_EQ(code->text(), "D1110");
    EXPECT_EQ(units->text().trimmed().left(1), "2");
}

// "Bill Patient Only" and "Bill Insurance Only" exclude each other however they are ticked,
// a screen reader's toggle action as a click.
TEST_F(CodeWindowOnOneCode, BillPatientAndBillInsuranceExcludeEachOther) {
    form->PageControl1->setCurrentIndex(ui::TCodeForm::PageOptions);
    auto* patient = qobject_cast<QCheckBox*>(form->control("BILL_PAT"));
    auto* insurance = qobject_cast<QCheckBox*>(form->control("BILL_INS"));
    ASSERT_TRUE(patient && insurance);
    toggleAccessibly(patient);
    EXPECT_TRUE(patient->isChecked());
    toggleAccessibly(insurance);
    EXPECT_TRUE(insurance->isChecked());
    EXPECT_FALSE(patient->isChecked());
    patient->click();
    EXPECT_FALSE(insurance->isChecked());
    form->OKClick();
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
    db::Cursor& codes = practice[TableNo::Code];
    ASSERT_TRUE(moveTo(codes, "CODE", "D1110"));
    EXPECT_TRUE(codes.asBool("BILL_PAT"));
    EXPECT_FALSE(codes.asBool("BILL_INS"));
}

}  // namespace
}  // namespace tolvenix::test
