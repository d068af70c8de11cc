/*
 * Tests the masked date edit and two small kit helpers. The date edit cases cover how dates are
 * shown, how keys step the date, the error for a half-typed date and opening the date picker. Each
 * DateEdit case runs on a fixture whose clock fixes today, so steps from an empty edit have known
 * answers, and whose message list lets a case check how many messages were shown. The last two
 * tests check the phone edit's mask and the proper-case helper on their own.
 */
#include <gtest/gtest.h>

#include <QTableWidget>
#include <QTest>

#include "core/qt_printing.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/edit_masks.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/phone_edit.h"
#include "core/ui/kit/proper_case_edit.h"
#include "core/ui/kit/select_date_form.h"
#include "test_app.h"

using namespace tolvenix;
using tolvenix::ui::DateEdit;

namespace {

class DateEditTest : public ::testing::Test {
protected:
    QApplication* m_app = test::EnsureTestApplication();
    // Today is 31 Dec 2024 at 23:30, so a step from an empty edit lands on that day and the next +
    // crosses into 2025.
    TestClock m_clock{QDateTime(QDate(2024, 12, 31), QTime(23, 30))};
    // Step cases assert this list stays empty, so no key that steps may raise a message.
    ScriptedMessages m_messages;
    // Members are built in declaration order, so the application and clock exist before the widget
    // is made.
    DateEdit m_edit;
};

TEST_F(DateEditTest, ShowsTheEmptyDateTextAndDatesWithBlankPaddedDayAndMonth) {
    EXPECT_EQ(m_edit.dateText(), EmptyDateText);
    m_edit.setDateText("3/1/2024");
    // A one-digit day or month is padded with a blank, not a zero, which keeps every date ten
    // characters wide.
    EXPECT_EQ(m_edit.dateText(), " 3/ 1/2024");
    m_edit.setDateText("12/25/2024");
    EXPECT_EQ(m_edit.dateText(), "12/25/2024");
    m_edit.setDateText(EmptyDateText);
    EXPECT_EQ(m_edit.dateText(), EmptyDateText);
    // Typing fills the mask places as typed, so zero-padded digits stay zeros, unlike
    // setDateText's blank padding.
    m_edit.setCursorPosition(0);
    QTest::keyClicks(&m_edit, "03012024");
    EXPECT_EQ(m_edit.dateText(), "03/01/2024");
}

TEST_F(DateEditTest, PlusAndMinusStartFromTodayWhenEmpty) {
    // On an empty edit the first + gives today, not tomorrow; only the next + moves on a day.
    QTest::keyClick(&m_edit, '+');
    EXPECT_EQ(m_edit.dateText(), "12/31/2024");
    QTest::keyClick(&m_edit, '+');
    EXPECT_EQ(m_edit.dateText(), " 1/ 1/2025");

    m_edit.setDateText(EmptyDateText);
    // - also starts from today when empty, not from yesterday.
    QTest::keyClick(&m_edit, '-');
    EXPECT_EQ(m_edit.dateText(), "12/31/2024");
    QTest::keyClick(&m_edit, '-');
    EXPECT_EQ(m_edit.dateText(), "12/30/2024");
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

TEST_F(DateEditTest, StepKeysCrossMonthYearAndLeapDays) {
    // Each case sets a start text, presses one key with its modifiers and expects a text. 2024 is
    // a leap year, so stepping either way around 1 March meets 29 Feb; in 2023 the 28th steps
    // straight to 1 March. Shift with the keypad flag still steps, while Ctrl or Alt added to
    // Shift stops it.
    struct Case {
        const char* start;
        int key;
        Qt::KeyboardModifiers modifiers;
        const char* after;
    } cases[] = {
        {"3/1/2024", Qt::Key_Down, Qt::ShiftModifier, " 2/29/2024"},
        {"2/28/2024", Qt::Key_Up, Qt::ShiftModifier, " 2/29/2024"},
        {"2/28/2023", Qt::Key_Plus, Qt::NoModifier, " 3/ 1/2023"},
        {"12/31/2024", Qt::Key_Plus, Qt::NoModifier, " 1/ 1/2025"},
        {"1/1/2025", Qt::Key_Minus, Qt::NoModifier, "12/31/2024"},
        {"1/31/2024", Qt::Key_Up, Qt::ShiftModifier | Qt::KeypadModifier, " 2/ 1/2024"},
        // Only exactly Shift steps.
        {"3/1/2024", Qt::Key_Up, Qt::ShiftModifier | Qt::ControlModifier, " 3/ 1/2024"},
        {"3/1/2024", Qt::Key_Down, Qt::ShiftModifier | Qt::AltModifier, " 3/ 1/2024"},
        {"3/1/2024", Qt::Key_Up, Qt::NoModifier, " 3/ 1/2024"},
    };
    // Each case sets its own start text, so no case depends on the one before.
    for (const Case& c : cases) {
        m_edit.setDateText(c.start);
        QTest::keyClick(&m_edit, Qt::Key(c.key), c.modifiers);
        EXPECT_EQ(m_edit.dateText(), c.after) << c.start << " key " << c.key;
    }
    EXPECT_TRUE(m_messages.shown().isEmpty());
}

// With only "3" typed the date is incomplete: + leaves the text as it is and shows one error that
// quotes the whole padded text.
TEST_F(DateEditTest, AHalfTypedDateShowsTheErrorAndStays) {
    QTest::keyClicks(&m_edit, "3");
    QTest::keyClick(&m_edit, '+');
    EXPECT_EQ(m_edit.dateText(), "3 /  /    ");
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown()[0].kind, MessageKind::Error);
    EXPECT_EQ(m_messages.lastText(), "'3 /  /    ' is not a valid date");
}

// The edit sits in an active window beside another field, so the focus check is meaningful. The
// spin-half functions move focus to the edit and step like + and -, starting from today on an
// empty edit.
TEST_F(DateEditTest, SpinHalvesFocusTheEditAndStep) {
    QWidget window;
    auto* edit = new DateEdit(&window);
    auto* other = new QLineEdit(&window);
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    other->setFocus();
    ui::DateEditNextDay(edit);
    EXPECT_TRUE(edit->hasFocus());
    EXPECT_EQ(edit->dateText(), "12/31/2024");
    ui::DateEditNextDay(edit);
    EXPECT_EQ(edit->dateText(), " 1/ 1/2025");
    ui::DateEditPrevDay(edit);
    ui::DateEditPrevDay(edit);
    EXPECT_EQ(edit->dateText(), "12/30/2024");
}

// The picker opens on 1 March 2024, given as yyyymmdd; Down moves a week to 8 March and Return
// accepts it. Plain F5 also opens it, and Escape leaves the text unchanged.
TEST_F(DateEditTest, F5OpensThePickerOnTheEditsDate) {
    m_edit.setDateText("3/1/2024");
    test::onNextModal<ui::TSelectDateForm>([](ui::TSelectDateForm* form) {
        EXPECT_EQ(form->SelDate(), 20240301);
        QTest::keyClick(form->grid(), Qt::Key_Down);
        QTest::keyClick(form->grid(), Qt::Key_Return);
    });
    QTest::keyClick(&m_edit, Qt::Key_F5, Qt::ControlModifier);
    EXPECT_EQ(m_edit.dateText(), " 3/ 8/2024");

    test::onNextModal<ui::TSelectDateForm>([](ui::TSelectDateForm* form) {
        QTest::keyClick(form->grid(), Qt::Key_Down);
        QTest::keyClick(form->grid(), Qt::Key_Escape);
    });
    QTest::keyClick(&m_edit, Qt::Key_F5);
    EXPECT_EQ(m_edit.dateText(), " 3/ 8/2024");
}

// With key-down handling off, Shift+Up does nothing while + still steps.
TEST_F(DateEditTest, WithoutKeyDownOnlyPlusAndMinusStep) {
    m_edit.setKeyDownHandled(false);
    m_edit.setDateText("3/1/2024");
    QTest::keyClick(&m_edit, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(m_edit.dateText(), " 3/ 1/2024");
    QTest::keyClick(&m_edit, '+');
    EXPECT_EQ(m_edit.dateText(), " 3/ 2/2024");
}

// Ten digits fill the places of the phone mask; clear brings back the empty phone text.
TEST(PhoneEdit, ShowsTheEmptyPhoneTextAndFillsItsPlaces) {
    test::EnsureTestApplication();
    ui::PhoneEdit edit;
    EXPECT_EQ(edit.phoneText(), EmptyPhoneText);
    QTest::keyClicks(&edit, "5551234567");
    EXPECT_EQ(edit.phoneText(), "(555)123-4567");
    edit.setText("(555)123-4567");
    EXPECT_EQ(edit.phoneText(), "(555)123-4567");
    edit.clear();
    EXPECT_EQ(edit.phoneText(), EmptyPhoneText);
}

// All-lower-case text is trimmed and each word capitalised; text holding capitals is left alone,
// blanks included.
TEST(ProperCaseEdit, RewritesOnlyTextTypedInLowerCase) {
    test::EnsureTestApplication();
    QLineEdit edit;
    edit.setText("  mary smith ");
    ui::ProperCaseEdit(&edit);
    EXPECT_EQ(edit.text(), "Mary Smith");
    edit.setText(" McDonald ");
    ui::ProperCaseEdit(&edit);
    EXPECT_EQ(edit.text(), " McDonald ");
}

}  // namespace
