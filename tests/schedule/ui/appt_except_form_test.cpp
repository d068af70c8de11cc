/*
 * Tests the exception-date list and the repeat form. Dates go in as yyyymmdd strings and show as
 * month/day/year without leading zeros. Deleting asks first and removes the current row only on
 * Yes. Checking a repeat kind without a click still shows that kind's controls.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>

#include "core/shell/messages.h"
#include "core/test_app.h"
#include "schedule/ui/appt_except_form.h"
#include "schedule/ui/appt_repeat_form.h"

namespace tolvenix::test {
namespace {

TEST(ApptExceptForm, AddsAndDeletesDates) {
    EnsureTestApplication();
    ScriptedMessages messages;
    ui::TApptExceptForm list;
    list.setItems({QStringLiteral("20260102")});
    EXPECT_EQ(list.grid()->item(0, 0)->text(), "1/2/2026");
    list.addDate(20260109);
    // The list keeps dates in the order they are added and does not merge equal dates, so the
    // duplicate counts as a third row.
    list.addDate(20260109);  // not sorted, and a date may be added twice
    EXPECT_EQ(list.items(), (QStringList{"20260102", "20260109", "20260109"}));
    list.grid()->setCurrentCell(0, 0);
    // With a scripted No the question is still shown, but all three dates stay.
    messages.answer(MessageAnswer::No);
    list.DeleteDateClick();
    EXPECT_EQ(list.items().size(), 3);
    EXPECT_EQ(messages.lastText(), ui::kDeleteExceptionQuestion);
    // Three Yes answers on row 0 empty the list one date at a time, the duplicate included.
    for (int i = 0; i < 3; ++i) {
        list.grid()->setCurrentCell(0, 0);
        messages.answer(MessageAnswer::Yes);
        list.DeleteDateClick();
    }
    EXPECT_TRUE(list.items().isEmpty());
    // An empty list joins to an empty string, not to a lone separator.
    EXPECT_EQ(list.items().join(QLatin1Char(',')), "");
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST(ApptRepeatForm, AKindToggledWithoutAClickShowsItsControls) {
    EnsureTestApplication();
    ui::TApptRepeatForm form;
    form.FormShow(nullptr, 20260105);
    QRadioButton* weekly = nullptr;
    for (QRadioButton* b : form.findChildren<QRadioButton*>())
        if (b->text() == QLatin1String("&Weekly")) weekly = b;
    ASSERT_NE(weekly, nullptr);
    ASSERT_FALSE(form.weekdayBox(1)->isVisibleTo(&form));
    weekly->setChecked(true);  // as the keyboard or an assistive tool toggles it
    // setChecked emits toggled but not clicked, so the form must react to the toggle for the
    // weekday boxes and the every edit to appear.
    EXPECT_TRUE(form.weekdayBox(1)->isVisibleTo(&form));
    EXPECT_TRUE(form.everyEdit()->isVisibleTo(&form));
    EXPECT_EQ(form.rule().kind, RepeatWeekly);
}

}  // namespace
}  // namespace tolvenix::test
