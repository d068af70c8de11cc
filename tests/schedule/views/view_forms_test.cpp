// The week, month and group windows over a practice in a temporary folder.
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QTableView>
#include <QTest>

#include "core/cdx_pages.h"
#include "core/memo_blocks.h"
#include "schedule/ui/schedule_form_fixture.h"
#include "schedule/ui/views/appt_month_form.h"
#include "schedule/ui/views/appt_week_form.h"
#include "schedule/ui/views/group_appt_form.h"
#include "schedule/ui/views/view_grid_model.h"

namespace tolvenix::test {
namespace {

// Adds two lookups to the schedule form fixture, so a test can check what a window holds by
// description and by menu title.
class ViewFormsTest : public ScheduleFormTest {
protected:
    // Scans the form's grid from the top in one column and returns the first row whose description
    // matches exactly, or -1 when none does. The row number, not the time, identifies a place,
    // because several rows can share a time.
    int rowOf(ui::TApptViewForm& form, int column, const QString& desc) {
        const ViewGrid& grid = form.view().grid();
        for (int r = 0; r < grid.rowCount(); ++r)
            if (grid.cell(column, r).desc == desc) return r;
        return -1;
    }
    // Collects the top-level menu titles in bar order, so the whole menu layout can be compared in
    // one expression.
    QStringList menuTexts(QMenuBar* bar) {
        QStringList texts;
        for (QAction* a : bar->actions()) texts.append(a->text());
        return texts;
    }
};

// The employee lies on a damaged page of the employee index: the week and month views say so
// and show no name (never the name read before), however often they look the employee up.
TEST_F(ViewFormsTest, AFailedEmployeeSearchShowsNoNameAndSaysSo) {
    // The record number the employee cursor stands on when the files open. It is taken before any
    // row is added, because the damage below is aimed at the index leaf that holds this record.
    const uint32_t recno = m_files->Employee->recordNumber();
    // The 150 extra keys spread the employee index over several pages, so damaging one leaf leaves
    // the rest readable. i * 7919 % 1000 scatters the keys instead of adding them in order: i = 1
    // gives "A0000919", and i = 2 gives "A0000838".
    for (int i = 0; i < 150; ++i)
        ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0'))},
                                                {"FIRSTNAME", "Other"}, {"LASTNAME", "Person"}})
                        .ok());
    // The files are closed before the index bytes are changed on disk and reopened after, so the
    // damaged page is read from the file.
    m_files.reset();
    DamageLeafHolding(tablePath(TableNo::Employee).toStdString(), "EMPLOYEE", recno);
    m_files = open();
    // Opening still succeeds, because the damage is met only when the employee is looked up.
    ASSERT_FALSE(m_files->StartupFailed);
    // Messages raised while setting up are dropped, so the checks below judge only what the
    // windows said.
    m_messages.clear();

    ui::TApptWeekForm week(*m_files, {});
    week.Open(QStringLiteral("DR1"), 20260107);
    // An empty name, rather than the name read before the damage, is what shows that the failed
    // search left nothing stale on screen.
    EXPECT_EQ(week.employeeName()->text(), "");
    ui::TApptMonthForm month(*m_files, {});
    month.Open(QStringLiteral("DR1"), 20260105);
    EXPECT_EQ(month.employeeName()->text(), "");
    ASSERT_FALSE(m_messages.shown().isEmpty());
    for (const Message& m : m_messages.shown())
        EXPECT_TRUE(m.text.contains("damaged")) << m.text.toStdString();
}

// A weekly series whose exception list cannot be read: each window's reading of a day it falls
// on says so once and shows none of that reading's rows (nor those read before it); a day
// read on its own, where the series does not fall, shows as usual.
TEST_F(ViewFormsTest, AnUnreadableExceptionListIsToldOnceAndShowsNoDayItFallsOn) {
    // Earlier falls in the week before the series starts, Baker on a Tuesday the series skips, and
    // Huddle is a Monday series whose exception list is the memo broken below.
    addAppt({{"DATE", "12/29/2025"}, {"TIME", "900"}, {"DESC", "Earlier"}});
    addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Baker"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"}, {"REPEAT", "2"},
             {"FREQUENCY", "1"}, {"DAY_OF_WK", "0100000"}, {"EXCEPTIONS", "20260112"}});
    m_files.reset();
    // Breaks the memo block holding the exception text, so the series has a list that cannot be
    // read.
    BreakMemoHolding(tablePath(TableNo::Appt).toStdString(), "20260112");
    m_files = open();
    ASSERT_FALSE(m_files->StartupFailed);
    m_messages.clear();
    // Checks that the reading just done raised exactly one message and that it mentions damage. It
    // then clears the messages, so each window is judged on its own.
    const auto toldOnce = [this](const char* what) {
        EXPECT_EQ(m_messages.shown().size(), 1) << what;
        for (const Message& m : m_messages.shown())
            EXPECT_TRUE(m.text.contains("damaged")) << what << ": " << m.text.toStdString();
        m_messages.clear();
    };

    ui::TApptWeekForm week(*m_files, {});
    // The week shown runs from Sunday 12/28 and ends before the series starts on 1/5. No exception
    // list is read, and Earlier shows in Monday's column.
    week.Open(QStringLiteral("DR1"), 20251229);
    EXPECT_TRUE(m_messages.shown().isEmpty());
    EXPECT_GE(rowOf(week, 1, "Earlier"), 0);
    // The week of Sunday 1/4 takes in Monday 1/5, a day the series falls on, so the whole reading
    // fails. It gives one message, and none of the three descriptions shows in any column.
    week.MoveWeeks(1);
    toldOnce("week");
    for (int d = 0; d < 7; ++d)
        for (const char* desc : {"Earlier", "Baker", "Huddle"})
            EXPECT_EQ(rowOf(week, d, desc), -1) << d << " " << desc;

    ui::TApptMonthForm month(*m_files, {});
    // The month covers the series' Mondays, so it too reports once, and no day's lines mention
    // Huddle.
    month.Open(QStringLiteral("DR1"), 20260105);
    toldOnce("month");
    for (const QStringList& day : month.lines()) EXPECT_FALSE(day.join('|').contains("Huddle"));
    // Tuesday the 6th, where the series does not fall, still lists Baker in the same "kind time
    // description" form as the day lists. positionOf(6) turns the day of the month into its cell
    // index.
    EXPECT_EQ(month.lines()[month.layout().positionOf(6)], QStringList{"2 0900 Baker"});

    // Opens the day view on Monday 1/12, the excepted date. The series still has to be checked
    // there, so the damage is reported and no 10:00 Huddle row appears.
    setUp(20260112);
    ASSERT_FALSE(m_messages.shown().isEmpty());
    for (const Message& m : m_messages.shown())
        EXPECT_TRUE(m.text.contains("damaged")) << m.text.toStdString();
    EXPECT_EQ(rowAt(1000, QStringLiteral("Huddle")), -1);
}

TEST_F(ViewFormsTest, WeekViewShowsTheEmployeesWeek) {
    // STATUS 1 appears in the cell text as "(Signed In)" after the description.
    addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Baker"}, {"STATUS", "1"}});
    // DAY_OF_WK "0101010" picks Monday, Wednesday and Friday. These are day columns 1, 3 and 5 of
    // a week starting on Sunday, which leaves Tuesday, column 2, without Huddle.
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"}, {"REPEAT", "2"},
             {"FREQUENCY", "1"}, {"DAY_OF_WK", "0101010"}});
    ui::TApptWeekForm week(*m_files, {});
    week.Open(QStringLiteral("DR1"), 20260107);
    EXPECT_EQ(week.windowTitle(), ui::kWeekCaption);
    EXPECT_EQ(week.employeeName()->text(), "Helen Adams");
    // The fixture employee's hours give 8:00 to 12:00 in 30-minute rows: 240 minutes / 30 = 8
    // steps, plus the first row, is 9.
    EXPECT_EQ(week.view().grid().rowCount(), 9);  // 8:00 to 12:00 every 30 minutes
    ui::ViewGridModel* model = week.gridModel();
    // headerData counts the time column as 0, so Monday (day 1) is header 2, while cellText takes
    // the day index itself: column 2 is Tuesday, where Baker is.
    EXPECT_EQ(model->headerData(2, Qt::Horizontal, Qt::DisplayRole).toString(), "Mon Jan 5");
    EXPECT_EQ(model->cellText(2, rowOf(week, 2, "Baker")), "Baker (Signed In)");
    // The first row's time carries "am"; the next row shows the bare time.
    EXPECT_EQ(model->timeText(0), "8:00 am");
    EXPECT_EQ(model->timeText(1), "8:30");
    for (int d : {1, 3, 5}) EXPECT_GE(rowOf(week, d, "Huddle"), 0) << d;
    EXPECT_EQ(rowOf(week, 2, "Huddle"), -1);
    EXPECT_EQ(menuTexts(week.menuBar()),
              (QStringList{"&File", "&Edit", "&Appointment", "&Day", "&Month", "&Group", "&Help"}));

    // One week on starts on Sunday 1/11. Baker's Tuesday is out of view, and the Monday of the
    // series is in it.
    week.MoveWeeks(1);
    EXPECT_EQ(week.view().columns.first().date, 20260111);
    EXPECT_EQ(rowOf(week, 2, "Baker"), -1);
    EXPECT_GE(rowOf(week, 1, "Huddle"), 0);

    // The five-day week hides Sunday and Saturday and is kept in the practice record on close.
    week.SetFiveDay(true);
    // Table columns 1 and 7 are Sunday and Saturday, because table column 0 holds the times.
    EXPECT_TRUE(week.grid()->isColumnHidden(1));
    EXPECT_TRUE(week.grid()->isColumnHidden(7));
    EXPECT_FALSE(week.grid()->isColumnHidden(2));
    // Closing stores the five-day choice in WEEK5DAY on the first Firm record, and reopening reads
    // it back.
    week.close();
    ASSERT_TRUE(m_files->Firm->first().ok());
    EXPECT_TRUE(m_files->Firm->asBool("WEEK5DAY"));
    week.Open(QStringLiteral("DR1"), 20260107);
    EXPECT_TRUE(week.fiveDay());
}

TEST_F(ViewFormsTest, CopyInTheWeekPastesInTheDayView) {
    ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "P1"}, {"LASTNAME", "Baker"}}).ok());
    addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Baker"}, {"PATIENT", "P1"},
             {"PROCEDURE", "D1110"}});
    // This seam supplies a window by its number. It returns the fixture's day form for the
    // schedule form number and nullptr for any other, which is how ShowDayView reaches the day
    // view.
    ui::ViewSeams seams;
    seams.ensureForm = [this](int n) -> QWidget* {
        return n == ui::TScheduleForm::FormNumber ? &form() : nullptr;
    };
    setUp();
    ui::TApptWeekForm week(*m_files, seams);
    week.Open(QStringLiteral("DR1"), 20260106);
    week.setCurrent(2, rowOf(week, 2, "Baker"));
    // After CopyAppointment and ShowDayView, the copied patient and procedure sit in the day
    // view's clipboard, and the week window is hidden.
    week.CopyAppointment();
    week.ShowDayView();
    EXPECT_FALSE(week.isVisible());
    EXPECT_EQ(form().book().date, 20260106);
    ASSERT_TRUE(form().book().clipboard.valid);
    EXPECT_EQ(form().book().clipboard.record.patient, "P1");
    EXPECT_EQ(form().book().clipboard.record.procedure, "D1110");
    // Pasting at 10:00 on another date writes the appointment there, carrying over the copied
    // patient.
    form().ShowDate(QDate(2026, 1, 7));
    form().setCurrentRow(rowAt(1000));
    form().PasteAppointment();
    ASSERT_GE(rowAt(1000, QStringLiteral("Baker")), 0);
    EXPECT_EQ(form().book().rows()[rowAt(1000, QStringLiteral("Baker"))].patient, "P1");
}

TEST_F(ViewFormsTest, AFullWeekShowsItsNote) {
    // 420 appointments at one time need a row each beyond the first. That is more than the grid
    // holds, so it stops at kMaxViewRows and the window shows its capped note.
    for (int i = 0; i < 420; ++i) addAppt({{"DATE", "1/6/2026"}, {"TIME", "900"}, {"DESC", "Booked"}});
    ui::TApptWeekForm week(*m_files, {});
    week.Open(QStringLiteral("DR1"), 20260106);
    EXPECT_EQ(week.view().grid().rowCount(), kMaxViewRows);
    EXPECT_FALSE(week.cappedNote()->isHidden());
    EXPECT_EQ(week.cappedNote()->text(), kViewCappedNote);
}

TEST_F(ViewFormsTest, MonthViewListsTheDaysAndMovesAcrossMonths) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1430"}, {"DESC", "Afternoon"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Morning"}});
    ui::TApptMonthForm month(*m_files, {});
    month.Open(QStringLiteral("DR1"), 20260105);
    EXPECT_EQ(month.windowTitle(), ui::kMonthCaption);
    EXPECT_EQ(month.monthName()->text(), "January");
    EXPECT_EQ(month.yearText()->text(), "2026");
    // Each day's lines are ordered by time. positionOf(5) turns day 5 of the month into its cell
    // index among the 42 cells of the layout.
    EXPECT_EQ(month.lines()[month.layout().positionOf(5)],
              (QStringList{"2 0900 Morning", "2 1430 Afternoon"}));
    // Opening selects the cell of the opening date.
    EXPECT_EQ(month.grid()->selected(), month.layout().positionOf(5));
    // At this size, the scroll-down button moves the day's list by one line. A second click leaves
    // the offset at 1, since the last line is already in view, and Shift+Up scrolls back to 0.
    month.grid()->resize(700, 500);
    QTest::mouseClick(month.grid(), Qt::LeftButton, {}, month.grid()->scrollButton(false).center());
    EXPECT_EQ(month.grid()->scrollOffset(), 1);
    QTest::mouseClick(month.grid(), Qt::LeftButton, {}, month.grid()->scrollButton(false).center());
    EXPECT_EQ(month.grid()->scrollOffset(), 1);  // the last line stays in view
    QTest::keyClick(month.grid(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(month.grid()->scrollOffset(), 0);

    // Cell 0 of January 2026's layout holds December 28, so choosing it moves the view to
    // December.
    month.ChangeMonth(0);  // December 28 in grey
    EXPECT_EQ(month.selectedDate(), 20251228);
    EXPECT_EQ(month.monthName()->text(), "December");
    // One month on from January 31 lands on February 28, the last day of February 2026. Up then
    // goes back a week: 28 − 7 = 21.
    month.Open(QStringLiteral("DR1"), 20260131);
    month.MoveMonths(1);
    EXPECT_EQ(month.selectedDate(), 20260228);
    QTest::keyClick(month.grid(), Qt::Key_Up);
    EXPECT_EQ(month.selectedDate(), 20260221);
    // Shift+Up and Shift+Down in the month and year boxes move by month and year.
    QTest::keyClick(month.monthName(), Qt::Key_Up, Qt::ShiftModifier);
    // Shift+Up in the month box goes one month later, to March 21. Shift+Down in the year box then
    // goes one year earlier, to March 21, 2025.
    EXPECT_EQ(month.selectedDate(), 20260321);
    QTest::keyClick(month.yearText(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(month.selectedDate(), 20250321);
    EXPECT_EQ(month.monthName()->text(), "March");
}

TEST_F(ViewFormsTest, GroupViewKeepsItsLayout) {
    // HYG is scheduled (SCHEDULE "T") with 15-minute slots from 7:30 to 13:00. OFF has no SCHEDULE
    // and is left out, so the group holds two employees.
    ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "HYG"}, {"FIRSTNAME", "Ann"},
                                            {"MIDDLE", "B"}, {"LASTNAME", "Cole"},
                                            {"SCHEDULE", "T"}, {"APPT_LEN", "15"},
                                            {"FIRST_APPT", "730"}, {"LAST_APPT", "1300"}})
                    .ok());
    ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "OFF"}, {"FIRSTNAME", "Not"},
                                            {"LASTNAME", "Shown"}})
                    .ok());
    // The 7:00 appointment comes before the earliest first appointment, 7:30. The group view gives
    // it a row of its own at 7:00.
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "700"}, {"DESC", "Early"}});
    ui::TGroupApptForm group(*m_files, {});
    group.resize(900, 500);
    group.Open(20260105);
    EXPECT_EQ(group.windowTitle(), ui::kGroupCaption);
    ASSERT_EQ(group.employees().size(), 2);
    // The name is built as first name, middle initial with a period, then last name.
    EXPECT_EQ(group.employees()[1].name, "Ann B. Cole");
    const ViewGrid& grid = group.view().grid();
    EXPECT_EQ(grid.rowTimes[0], 700);  // a row of its own before 7:30
    EXPECT_EQ(grid.rowTimes[1], 730);
    EXPECT_EQ(grid.rowTimes.last(), 1300);
    EXPECT_EQ(group.gridModel()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), "Monday");

    // The date box's keys: "+" and Shift+Up a day later, "-" and Shift+Down a day earlier.
    QTest::keyClick(group.dateEdit(), '+');
    // '+' and Shift+Up each go a day later, taking 1/5 to 1/7. '-' and Shift+Down bring it back to
    // 1/5.
    QTest::keyClick(group.dateEdit(), Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(group.date(), 20260107);
    EXPECT_EQ(group.dateEdit()->text(), "1/7/2026");
    QTest::keyClick(group.dateEdit(), '-');
    QTest::keyClick(group.dateEdit(), Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(group.date(), 20260105);

    // After the move HYG comes first, and DR1's Early now sits in column 1, still in the top row.
    group.DrawGrid1ColumnMoved(0, 1);
    EXPECT_EQ(group.employees()[0].employee, "HYG");
    EXPECT_EQ(rowOf(group, 1, "Early"), 0);
    // A column dragged narrower keeps its width through closing and opening, each time.
    group.grid()->setColumnWidth(1, 193);
    // DR1's table column, whose width must stay as it is while HYG's changes.
    const int other = group.grid()->columnWidth(2);
    // Done twice, so a width that was read back on one opening is also kept through the next
    // close, not only the first.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        group.close();
        group.Open(20260105);
        ASSERT_EQ(group.employees().size(), 2);
        EXPECT_EQ(group.employees()[0].employee, "HYG");
        EXPECT_EQ(group.employees()[0].width, 193);
        EXPECT_EQ(group.grid()->columnWidth(1), 193);
        EXPECT_EQ(group.grid()->columnWidth(2), other);
    }
    // A window made anew reads the same layout.
    group.close();
    {
        // A new window over the same files reads the same order and width, so the layout is kept
        // with the files and not in the window object.
        ui::TGroupApptForm fresh(*m_files, {});
        fresh.resize(900, 500);
        fresh.Open(20260105);
        ASSERT_EQ(fresh.employees().size(), 2);
        EXPECT_EQ(fresh.employees()[0].employee, "HYG");
        EXPECT_EQ(fresh.grid()->columnWidth(1), 193);
        fresh.close();
    }
    group.Open(20260105);

    // ClearAll drops the saved layout. The next Open rebuilds it from every SCHEDULE employee,
    // with DR1 first again.
    group.ClearAll();
    group.close();
    group.Open(20260105);
    EXPECT_EQ(group.employees().size(), 2);  // every SCHEDULE employee again
    EXPECT_EQ(group.employees()[0].employee, "DR1");
}

}  // namespace
}  // namespace tolvenix::test
