// The fee adjustment: the new fee with its rounding, Save writing only proposed fees, the
// window's refusal of a schedule not on file, and the schedule list's find.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

#include "billing/billing_practice.h"
#include "billing/fees/fee_adjust.h"
#include "billing/ui/fees/fee_adjust_form.h"
#include "billing/ui/fees/fee_list.h"
#include "core/shell/messages.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

TEST(AdjustedFee, RaisesAndRoundsAsTheWindowSays) {
    using R = FeeRounding;
    struct Case {
        double current, amount, percent;
        R rounding;
        double unit, expected;
    } cases[] = {
        {80.00, 0, 5, R::Nearest, 0, 84.00},
        {80.37, 0, 5, R::Nearest, 0, 84.39},    // 4.0185 is 4.02
        {80.37, 0.0005, 5, R::Nearest, 0, 84.39},  // an amount this small is none
        {80.00, 2.5, 5, R::Nearest, 0, 82.50},  // an amount wins over the percentage
        {80.00, 0, -10, R::Nearest, 0, 72.00},
        {47.00, 0, 0, R::Up, 5, 50.00},
        {45.00, 0, 0, R::Up, 5, 45.00},
        {45.00001, 0, 0, R::Up, 5, 45.00},  // within the tolerance of a whole step
        {49.99, 0, 0, R::Down, 5, 45.00},
        {50.00, 0, 0, R::Down, 5, 50.00},
        {47.50, 0, 0, R::Nearest, 5, 50.00},  // 9.5 steps: halves go to even
        {42.50, 0, 0, R::Nearest, 5, 40.00},  // 8.5 steps
        {43.00, 0, 0, R::Nearest, 5, 45.00},
        {10.30, 0, 0, R::Nearest, 0.25, 10.25},
        {10.30, 0, 0, R::Up, 0.25, 10.50},
        {100.00, 0, 3, R::Nearest, 1, 103.00},
        {40.00, 0, 0, R::Up, 0.0009, 40.00},  // a unit this small is none
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(AdjustedFee(c.current, {c.amount, c.percent, c.rounding, c.unit}),
                         c.expected)
            << c.current << " by " << c.amount << "/" << c.percent << "% unit " << c.unit;
}

class FeeAdjust : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* schedule : {"0", "PPO"})
            ASSERT_TRUE(addRow(m_practice[TableNo::FeeSchedule], {{"FEE_CODE", schedule}}).ok());
        db::Cursor& codes = m_practice[TableNo::Code];
        ASSERT_TRUE(addRow(codes, {{"CODE", "D1110"}, {"CODE_TYPE", "CH"}, {"FEE", "80"}}).ok());
        ASSERT_TRUE(addRow(codes, {{"CODE", "D2140"}, {"CODE_TYPE", "CH"}, {"FEE", "47"}}).ok());
        ASSERT_TRUE(addRow(codes, {{"CODE", "PAY"}, {"CODE_TYPE", "PP"}, {"FEE", "10"}}).ok());
        // A fee row of a code that is not on file is never shown.
        auto fees = OwnCursor(m_practice, TableNo::FeeDetail);
        ASSERT_TRUE(addRow(*fees, {{"BILL_CODE", "GONE"}, {"FEE_CODE", "PPO"}, {"AMOUNT", "5"}}).ok());
    }

    double amount(const char* code, const char* schedule, const char* field = "AMOUNT") {
        auto fees = OwnCursor(m_practice, TableNo::FeeDetail);
        EXPECT_TRUE(FeeRow(*fees, code, schedule)) << code;
        return fees->asNumber(field);
    }

    PracticeFiles m_practice = MakeBillingFiles();
};

// The window's own text, not the patient window's "Invalid fee schedule." of the same meaning.
TEST_F(FeeAdjust, AScheduleNotOnFileIsRefusedWithTheWindowsOwnText) {
    EnsureTestApplication();
    ScriptedMessages messages;
    ui::TFeeAdjustForm form(m_practice.files);
    ASSERT_TRUE(form.FormSetup());
    form.EditSchedule->setText(QStringLiteral("NOPE"));
    emit form.EditSchedule->editingFinished();
    form.BitBtnCalculate->click();
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_EQ(messages.lastText(), "Invalid Fee Schedule.");
    form.close();
}

// The schedule list, by code and by description: text past the last schedule chooses none and
// OK takes none; a row the user then picks is taken.
TEST_F(FeeAdjust, TheScheduleListPastItsLastScheduleChoosesNone) {
    EnsureTestApplication();
    ScriptedMessages messages;
    for (const int sort : {0, 1}) {
        SCOPED_TRACE(sort);
        ui::TFeeList list(m_practice.files);
        list.show();
        list.ComboBoxSort->setCurrentIndex(sort);
        list.EditFind->setText(QStringLiteral("ZZZZ"));
        emit list.EditFind->textEdited(list.EditFind->text());
        EXPECT_FALSE(list.DBGrid1->selectionModel()->hasSelection());
        list.OKClick();
        EXPECT_TRUE(list.isVisible());
        list.DBGrid1->setCurrentIndex(list.DBGrid1->model()->index(0, 0));
        list.OKClick();
        EXPECT_FALSE(list.isVisible());
        EXPECT_EQ(list.ResultCode(), ui::ResultDialog::kAccept);
    }
    EXPECT_TRUE(messages.shown().isEmpty()) << messages.lastText().toStdString();
}

TEST_F(FeeAdjust, ShowsOnlyProcedureRowsOfTheSchedule) {
    FeeAdjustSession session(m_practice.files);
    ASSERT_TRUE(session.open().ok());
    EXPECT_FALSE(m_practice.files.isOpen(TableNo::FeeDetail));
    EXPECT_EQ(rowCount(*session.cursor()), 0);
    auto shown = session.showSchedule("ppo");
    ASSERT_TRUE(shown.ok());
    EXPECT_TRUE(*shown);
    std::vector<std::string> codes;
    for (db::Status s = session.cursor()->first(); s && !session.cursor()->eof(); s = session.cursor()->next())
        codes.push_back(session.cursor()->asString("BILL_CODE"));
    EXPECT_EQ(codes, (std::vector<std::string>{"D1110", "D2140"}));
    shown = session.showSchedule("NONE");
    ASSERT_TRUE(shown.ok());
    EXPECT_FALSE(*shown);
    EXPECT_EQ(rowCount(*session.cursor()), 0);
    session.close();
    EXPECT_TRUE(m_practice.files.isOpen(TableNo::FeeDetail));
}

TEST_F(FeeAdjust, SaveWritesCalculatedRowsOfTheScheduleOnly) {
    FeeAdjustSession session(m_practice.files);
    ASSERT_TRUE(session.open().ok());
    ASSERT_TRUE(*session.showSchedule("PPO"));
    EXPECT_FALSE(session.hasProposals());
    ASSERT_TRUE(session.save().ok());  // nothing calculated: nothing changes
    session.close();
    EXPECT_EQ(amount("D1110", "PPO"), 80);

    ASSERT_TRUE(session.open().ok());
    ASSERT_TRUE(*session.showSchedule("PPO"));
    ASSERT_TRUE(session.calculate({0, 5, FeeRounding::Up, 5}).ok());
    EXPECT_TRUE(session.hasProposals());
    ASSERT_TRUE(session.save().ok());
    session.close();
    EXPECT_EQ(amount("D1110", "PPO"), 85);
    EXPECT_EQ(amount("D2140", "PPO"), 50);
    EXPECT_EQ(amount("D2140", "PPO", "SAVE_FEE"), 0);
    EXPECT_EQ(amount("D1110", "0"), 80);
    EXPECT_EQ(amount("GONE", "PPO"), 5);
}

TEST_F(FeeAdjust, ASecondHolderIsRefused) {
    FeeAdjustSession first(m_practice.files);
    ASSERT_TRUE(first.open().ok());
    PracticeFiles other = MakeBillingFiles();
    TFileForm& files = other.files;
    files.setTableFile(TableNo::FeeDetail, QString::fromStdString(m_practice.path(TableNo::FeeDetail)));
    FeeAdjustSession second(files);
    EXPECT_FALSE(second.open().ok());
}

}  // namespace
}  // namespace tolvenix::test
