/*
 * Tests the month picker form. Its grid has the weekday names in row 0 and six weeks below, with
 * the neighbouring months' days marked as other-month cells. Dates go in and out as yyyymmdd
 * integers through setSelDate and SelDate. The fixture reuses one form across cases and fixes
 * today at 4 July 2026, so the empty-date and Home cases have known answers. Helpers render a row
 * as text and the current cell as "row,column" in the form's numbering. In that numbering row 0 is
 * the header, one more than the grid widget's own row index.
 */
#include <gtest/gtest.h>

#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "core/qt_printing.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/select_date_form.h"
#include "core/ui/kit/spin_button.h"
#include "test_app.h"

using namespace tolvenix;
using tolvenix::ui::TSelectDateForm;

namespace {

class SelectDateFormTest : public ::testing::Test {
protected:
    // 4 July 2026 falls on a Saturday, so today's cell is always in column 6.
    SelectDateFormTest() : m_clock(QDateTime(QDate(2026, 7, 4), QTime(10, 0))) {}

    // Hides the reused form, sets the date and shows it again, so each case starts from a fresh
    // show on its own date.
    TSelectDateForm& showOn(int ymd) {
        m_form.hide();
        m_form.setSelDate(ymd);
        m_form.show();
        return m_form;
    }
    // Keys go to the grid widget, where a user's arrows would land.
    void key(int k) { QTest::keyClick(m_form.grid(), Qt::Key(k)); }
    // Other-month cells are wrapped in parentheses, so "(25) (26) (27) (28) (29) 1 2" shows five
    // grey February days before 1 March.
    QString row(int r) {
        QStringList cells;
        for (int c = 0; c < 7; ++c) {
            cells << (m_form.isOtherMonthCell(r, c) ? "(" + m_form.cellText(r, c) + ")"
                                                    : m_form.cellText(r, c));
        }
        return cells.join(' ');
    }
    // Uses the form's row numbering, so "3,5" is the third week's Friday.
    QString current() {
        return QString("%1,%2").arg(m_form.currentRow()).arg(m_form.currentColumn());
    }

    QApplication* m_app = test::EnsureTestApplication();
    TestClock m_clock;
    TSelectDateForm m_form;
};

TEST_F(SelectDateFormTest, DrawsTheMonthWithItsNeighboursInGrey) {
    // March 2024 starts in column 5, so the 15th is at index 14+5=19, which is row 1+19/7=3 and
    // column 19%7=5. ResultCode is 3 before anything is chosen.
    showOn(20240315);  // March 2024 begins on a Friday
    EXPECT_EQ(m_form.windowTitle(), "Select Date");
    EXPECT_EQ(m_form.ResultCode(), 3);
    EXPECT_EQ(row(0), "Sun Mon Tue Wed Thu Fri Sat");
    EXPECT_EQ(row(1), "(25) (26) (27) (28) (29) 1 2");
    EXPECT_EQ(row(6), "31 (1) (2) (3) (4) (5) (6)");
    EXPECT_EQ(current(), "3,5");  // the 15th
    EXPECT_EQ(m_form.monthText(), "March");
    EXPECT_EQ(m_form.yearText(), "2024");
}

// February 2026 starts on a Sunday and has 28 days, so it fills exactly four weeks and both spare
// rows hold grey March days 1 to 14.
TEST_F(SelectDateFormTest, ShortFebruaryBeginningOnSundayLeavesTwoGreyRows) {
    showOn(20260210);
    EXPECT_EQ(row(1), "1 2 3 4 5 6 7");
    EXPECT_EQ(row(4), "22 23 24 25 26 27 28");
    EXPECT_EQ(row(5), "(1) (2) (3) (4) (5) (6) (7)");
    EXPECT_EQ(row(6), "(8) (9) (10) (11) (12) (13) (14)");
}

// Moving onto another month's day redraws that month, so the cell changes with it. For example,
// Left from 1 March gives 29 Feb; February 2024 starts in column 4, so the 29th is at index
// 28+4=32, row 1+32/7=5 and column 32%7=4.
TEST_F(SelectDateFormTest, ArrowKeysMoveInsideTheGridAndAcrossItsEdges) {
    struct Case {
        int start;
        int key;
        int selDate;
        const char* cell;
    } cases[] = {
        {20240315, Qt::Key_Left, 20240314, "3,4"},
        {20240310, Qt::Key_Left, 20240309, "2,6"},   // column 0: end of the row above
        {20240309, Qt::Key_Right, 20240310, "3,0"},  // column 6: start of the row below
        {20240315, Qt::Key_Up, 20240308, "2,5"},
        {20240315, Qt::Key_Down, 20240322, "4,5"},
        {20240301, Qt::Key_Left, 20240229, "5,4"},   // into the grey day: February is drawn
        {20240331, Qt::Key_Right, 20240401, "1,1"},  // the grey 1st: April is drawn
        {20240303, Qt::Key_Up, 20240225, "5,0"},     // row 1: a week back, February drawn
        {20240302, Qt::Key_Up, 20240224, "4,6"},
        {20240331, Qt::Key_Down, 20240407, "2,0"},  // row 6: a week on, April drawn
    };
    for (const Case& c : cases) {
        showOn(c.start);
        key(c.key);
        EXPECT_EQ(m_form.SelDate(), c.selDate) << c.start << " key " << c.key;
        EXPECT_EQ(current(), QString(c.cell)) << c.start << " key " << c.key;
    }
}

// setCurrentCell uses grid indexes, one row less than the form's numbering used by current(), as
// the inline notes show.
TEST_F(SelectDateFormTest, EdgeCellsLeaveTheShownMonth) {
    showOn(20240310);
    m_form.grid()->setCurrentCell(0, 0);  // row 1, column 0: the grey 25 February
    key(Qt::Key_Left);
    EXPECT_EQ(m_form.SelDate(), 20240229);
    EXPECT_EQ(m_form.monthText(), "February");

    showOn(20240310);
    m_form.grid()->setCurrentCell(5, 6);  // row 6, column 6: the grey 6 April
    key(Qt::Key_Right);
    EXPECT_EQ(m_form.SelDate(), 20240407);
    EXPECT_EQ(m_form.monthText(), "April");

    // Down from the grey 3 April moves a week on to 10 April.
    showOn(20240310);
    m_form.grid()->setCurrentCell(5, 3);  // row 6, column 3: the grey 3 April
    key(Qt::Key_Down);
    EXPECT_EQ(m_form.SelDate(), 20240410);

    showOn(20240310);
    m_form.grid()->setCurrentCell(0, 2);  // row 1, column 2: the grey 27 February
    key(Qt::Key_Up);
    EXPECT_EQ(m_form.SelDate(), 20240220);
    EXPECT_EQ(current(), "4,2");

    // End on 10 March changes neither the date nor the cell.
    showOn(20240310);
    key(Qt::Key_End);
    EXPECT_EQ(m_form.SelDate(), 20240310);
    EXPECT_EQ(current(), "3,0");
}

// 30 Dec 1899 counts as no date, so the form shows today, the first Saturday of July 2026, at row
// 1, column 6.
TEST_F(SelectDateFormTest, TheEmptyDateOf1899ShowsToday) {
    showOn(18991230);
    EXPECT_EQ(m_form.SelDate(), 20260704);
    EXPECT_EQ(current(), "1,6");
}

// Home jumps to today even from 1999. Sent to the OK button, Home still reaches today because the
// form handles the key before the button.
TEST_F(SelectDateFormTest, HomeGoesToTodayFromAnyMonth) {
    showOn(19990105);
    key(Qt::Key_Home);
    EXPECT_EQ(m_form.SelDate(), 20260704);
    EXPECT_EQ(m_form.monthText(), "July");
    showOn(20240105);
    QTest::keyClick(m_form.okButton(), Qt::Key_Home);  // the window sees it first
    EXPECT_EQ(m_form.SelDate(), 20260704);
}

// A month step keeps the day if the new month has it and cuts it to the last day otherwise: 31 Jan
// 2023 goes to 28 Feb, and 29 Feb 2024 plus a year gives 28 Feb 2025. December plus a month moves
// into January of the next year.
TEST_F(SelectDateFormTest, SpinButtonsKeepTheDayOrCutItToTheMonth) {
    struct Case {
        int start;
        ui::SpinButton* (TSelectDateForm::*spin)() const;
        bool up;
        int selDate;
    } cases[] = {
        {20230131, &TSelectDateForm::monthSpin, true, 20230228},
        {20240229, &TSelectDateForm::yearSpin, true, 20250228},
        {20240115, &TSelectDateForm::monthSpin, false, 20231215},
        {20241231, &TSelectDateForm::monthSpin, true, 20250131},
        {20240315, &TSelectDateForm::yearSpin, false, 20230315},
    };
    for (const Case& c : cases) {
        showOn(c.start);
        // Calls the case's member-function pointer on the form to fetch that spin button.
        ui::SpinButton* spin = (m_form.*c.spin)();
        QTest::mouseClick(c.up ? spin->upButton() : spin->downButton(), Qt::LeftButton);
        EXPECT_EQ(m_form.SelDate(), c.selDate) << c.start;
    }
}

// The grey 2 April is grid row 5, column 2 under March. April 2024 starts on a Monday, so after
// the redraw it sits at row 1, column 2.
TEST_F(SelectDateFormTest, ClickingAGreyDayMovesToItsMonth) {
    showOn(20240315);
    QTableWidget* grid = m_form.grid();
    const QPoint at = grid->visualItemRect(grid->item(5, 2)).center();  // the grey 2 April
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(m_form.SelDate(), 20240402);
    EXPECT_EQ(m_form.monthText(), "April");
    EXPECT_EQ(current(), "1,2");
}

// Return and a double click both hide the form, set ResultCode to 13 and keep the chosen date;
// Escape hides it and leaves ResultCode at 3.
TEST_F(SelectDateFormTest, OkAcceptsAndEscapeCancels) {
    showOn(20240315);
    key(Qt::Key_Right);
    QTest::keyClick(m_form.grid(), Qt::Key_Return);
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.ResultCode(), 13);
    EXPECT_EQ(m_form.SelDate(), 20240316);

    showOn(20240315);
    QTableWidget* grid = m_form.grid();
    // Grid row 3, column 3 is Wednesday 20 March, which is row 4 in the form's numbering.
    const QPoint the20th = grid->visualItemRect(grid->item(3, 3)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, the20th);   // a double click's
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, the20th);  // two halves
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.ResultCode(), 13);
    EXPECT_EQ(m_form.SelDate(), 20240320);

    showOn(20240315);
    EXPECT_EQ(m_form.ResultCode(), 3);
    QTest::keyClick(m_form.grid(), Qt::Key_Escape);
    EXPECT_FALSE(m_form.isVisible());
    EXPECT_EQ(m_form.ResultCode(), 3);
}

// SelectDate opens the picker on the parsed text and, on accept, writes the date back without
// blank padding ("2/29/2024"). A cancel on empty text still rewrites it to the empty date text and
// returns false. Accepting straight away from there gives today.
TEST(SelectDate, HandsBackTheChosenDateOrKeepsTheText) {
    test::EnsureTestApplication();
    TestClock clock(QDateTime(QDate(2026, 7, 4), QTime(10, 0)));

    QString text = " 3/ 1/2024";
    test::onNextModal<TSelectDateForm>([](TSelectDateForm* form) {
        EXPECT_EQ(form->SelDate(), 20240301);
        QTest::keyClick(form->grid(), Qt::Key_Left);
        QTest::keyClick(form->grid(), Qt::Key_Return);
    });
    EXPECT_TRUE(ui::SelectDate(text));
    EXPECT_EQ(text, "2/29/2024");

    text = "";  // cancelled on an empty text: the empty date text, not an empty text
    test::onNextModal<TSelectDateForm>([](TSelectDateForm* form) {
        EXPECT_EQ(form->SelDate(), 20260704);
        QTest::keyClick(form->grid(), Qt::Key_Escape);
    });
    EXPECT_FALSE(ui::SelectDate(text));
    EXPECT_EQ(text, EmptyDateText);

    test::onNextModal<TSelectDateForm>([](TSelectDateForm* form) { form->okButton()->click(); });
    EXPECT_TRUE(ui::SelectDate(text));
    EXPECT_EQ(text, "7/4/2026");
}

// Text that is not a date returns false, keeps the text and shows the error without opening a
// picker.
TEST(SelectDate, ATextThatIsNoDateShowsTheErrorAndNoPicker) {
    test::EnsureTestApplication();
    ScriptedMessages messages;
    bool opened = false;
    test::onNextModal<TSelectDateForm>([&opened](TSelectDateForm*) { opened = true; });
    QString text = "3 /  /    ";
    EXPECT_FALSE(ui::SelectDate(text));
    EXPECT_EQ(text, "3 /  /    ");
    EXPECT_EQ(messages.lastText(), "'3 /  /    ' is not a valid date");
    // A picker runs modal inside the call, until the scripted act has been run in it.
    EXPECT_FALSE(opened);
}

}  // namespace
