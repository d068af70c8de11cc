// The sample practice's appointment book: its employees' book settings are ones the book and
// its Schedule Options take as they are.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include "schedule/day_slots.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/schedule_form.h"
#include "window_driving.h"

namespace tolvenix::test {
namespace {

// Schedule Options opens on the employee's hours (8:00 AM to 6:00 PM, half-hour slots), and
// Escape closes it without a word: nothing in it needs mending.
TEST_F(WholeProgram, ScheduleOptionsOfTheSampleOpensOnTheBooksHoursAndEscapeClosesIt) {
    RunningProgram program;
    ui::TMainForm& main = *program.main;
    ASSERT_FALSE(program.files.StartupFailed);
    main.show();
    main.runCommand(ui::Command::Appointments);
    auto* book = qobject_cast<ui::TScheduleForm*>(main.factory().form(ui::TScheduleForm::FormNumber));
    ASSERT_TRUE(book && book->isVisible());
    m_messages.clear();
    QPointer<ui::TResourceForm> options;
    bool shown = false;
    onNextModal<ui::TResourceForm>([&](ui::TResourceForm* form) {
        shown = true;
        options = form;
        EXPECT_EQ(form->firstEdit()->text(), "08:00");
        EXPECT_EQ(form->firstAmPm()->currentText(), "AM");
        EXPECT_EQ(form->lastEdit()->text(), "06:00");
        EXPECT_EQ(form->lastAmPm()->currentText(), "PM");
        EXPECT_EQ(form->lengthBox()->currentIndex(), 4);  // 30 minutes
        QTest::keyClick(form, Qt::Key_Escape);
        EXPECT_FALSE(form->isVisible());
    });
    book->ScheduleOptions();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(options && !options->isVisible());
    for (const Message& message : m_messages.shown()) ADD_FAILURE() << message.text.toStdString();

    // Every employee's settings are used by the day as stored, none replaced by its defaults.
    auto employees = cursor(tablePath(TableNo::Employee));
    ASSERT_TRUE(employees);
    int rows = 0;
    for (; !employees->eof(); (void)employees->next(), ++rows) {
        SCOPED_TRACE(employees->asString("EMPLOYEE"));
        const int len = int(employees->asNumber("APPT_LEN"));
        const int first = int(employees->asNumber("FIRST_APPT"));
        const int last = int(employees->asNumber("LAST_APPT"));
        const DaySettings used = RepairDaySettings(len, first, last);
        EXPECT_EQ(used.slot, len);
        EXPECT_EQ(used.first, first);
        EXPECT_EQ(used.last, last);
    }
    EXPECT_GE(rows, 5);
}

}  // namespace
}  // namespace tolvenix::test
