/*
 * Tests the appointment book window, TScheduleForm, on ScheduleFormTest's practice and test clock.
 * They cover how the day grid reads, date navigation, the two locking modes, timer ticks that
 * reload the day, cross midnight and ring alarms, and closing or maintenance releasing the tables.
 * They also cover the clipboard, printing, writing typed rows, menus and window placement. Other
 * workstations are simulated by OtherWorkstation, LockWorkstation and a forked child process. The
 * fixture turns the form's timer off, so each tick is made by moving the clock and then calling
 * Timer1Timer.
 */
#include <sys/wait.h>
#include <unistd.h>

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QScreen>
#include <QTest>
#include <QStatusBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "book_fixture.h"
#include "core/other_workstation.h"
#include "schedule/day_print_table.h"

#include <QFile>
#include <QFileInfo>
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_paste_form.h"
#include "schedule/ui/schedule_install.h"
#include "schedule_form_fixture.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, ShowsTheDayAsAReceptionistReadsIt) {
    // A 60-minute appointment at 9:00 with status 1, shown further down as "(Signed In)", and a
    // second one at the same time.
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"LENGTH", "60"}, {"DESC", "Ann Lee"},
             {"STATUS", "1"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Bo Dee"}});
    // The only appointment with ALARM set, so exactly one alarm is queued when the day is read.
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1200"}, {"DESC", "Staff lunch"}, {"ALARM", "T"},
             {"ALARM_LEAD", "15"}, {"ALARM_UNIT", "1"}});
    setUp();
    ui::DayGridModel& model = *form().gridModel();
    EXPECT_EQ(form().employeeName()->text(), "Helen Adams");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "Appointment");
    const int first = rowAt(900, QStringLiteral("Ann Lee"));
    EXPECT_EQ(model.timeText(first), "9:00");
    EXPECT_EQ(model.amPmText(first), "am");
    EXPECT_EQ(model.appointmentText(first), " Ann Lee (Signed In)");
    // A row at the same time as the row above shows a ditto mark and no am/pm.
    EXPECT_EQ(model.timeText(first + 1), "\"");  // the second 9:00 row
    EXPECT_EQ(model.amPmText(first + 1), "");
    // DR1's slots are 30 minutes long (APPT_LEN 30), so the 60-minute appointment at 9:00 also
    // covers the 9:30 row. That row is marked within and painted in the continuation colour.
    const int half = rowAt(930);
    EXPECT_TRUE(form().book().rows()[half].within);
    EXPECT_EQ(model.data(model.index(half, 1), Qt::BackgroundRole).value<QColor>(),
              ui::kContinuationColor);
    EXPECT_EQ(model.amPmText(rowAt(1200)), "pm");
    EXPECT_EQ(form().alarms().size(), 1);
    EXPECT_TRUE(form().statusBar()->currentMessage().isEmpty());
    EXPECT_EQ(form().calendar()->shownDate(), QDate(2026, 1, 5));
}

TEST_F(ScheduleFormTest, NavigationKeepsOrCutsTheDay) {
    setUp(20260131);
    // Moving a month from day 31 lands on the last day of the shorter month, 28, rather than
    // spilling into the month after.
    form().MoveMonths(1);
    EXPECT_EQ(form().book().date, 20260228);
    form().book().date = 20280229;
    // Moving back a year from a leap day lands on day 28 of the year without one.
    form().MoveYears(-1);
    EXPECT_EQ(form().book().date, 20270228);
    // Today comes from the test clock, not from the system clock.
    form().ShowToday();
    EXPECT_EQ(form().book().date, 20260105);
}

TEST_F(ScheduleFormTest, AHeldRowShowsNoDialogUnderAppointmentLocking) {
    // 'A' at OPTIONS position 54 switches the practice to per-appointment locking. The book then
    // holds no day lock, and its appointment cells cannot be edited in place.
    setLocking('A');
    const uint32_t held = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Lee"}});
    setUp();
    EXPECT_FALSE(form().book().dayLocking);
    EXPECT_FALSE(form().gridModel()->flags(form().gridModel()->index(rowAt(900), 1)) &
                 Qt::ItemIsEditable);
    OtherWorkstation other;
    // The hold is taken on the appointment's record from outside this program's own open of the
    // table.
    ASSERT_TRUE(other.hold(m_files->tableFile(TableNo::Appt).toStdString(), held));
    form().setCurrentRow(rowAt(900));
    bool shown = false;
    // The handler would mark any detail dialog that opened. A held record must give the "in use"
    // message instead, and the processEvents call below lets a queued dialog appear if one were
    // pending.
    onNextModal<ui::TApptDetailForm>([&](ui::TApptDetailForm*) { shown = true; });
    form().EditAppointment();
    EXPECT_EQ(m_messages.lastText(), kApptRecordInUseMessage);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

// A row appended by another program through its own open of the file.
void appendElsewhere(const std::string& path, const char* desc) {
    // The child opens the table through its own file system object, so its lock and append go
    // through a separate open, as another program's would. _exit leaves the child without running
    // the exit handlers and static destructors copied from the test process.
    const pid_t pid = ::fork();
    if (pid == 0) {
        db::FaultInjectingFileSystem own;
        auto c = db::Cursor::open(path, db::AccessMode::Shared, own);
        const bool ok = c && addRow(**c, {{"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"},
                                          {"TIME", "1000"}, {"DESC", desc}})
                                 .ok();
        ::_exit(ok ? 0 : 1);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    // Zero means the child exited normally and its row was added.
    ASSERT_EQ(status, 0);
}

TEST_F(ScheduleFormTest, AppointmentLockingReloadsEveryTenSecondsWhileActive) {
    setLocking('A');
    setUp();
    appendElsewhere(m_files->tableFile(TableNo::Appt).toStdString(), "Pasted elsewhere");
    // Ticks at 13 seconds while active and at 20 seconds while inactive leave the other program's
    // row unseen. Only the tick at 30 seconds, with the window active again, shows it.
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0, 13)));
    form().Timer1Timer();
    EXPECT_EQ(rowAt(1000, QStringLiteral("Pasted elsewhere")), -1);
    m_active = false;
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0, 20)));
    form().Timer1Timer();
    EXPECT_EQ(rowAt(1000, QStringLiteral("Pasted elsewhere")), -1);
    m_active = true;
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0, 30)));
    form().Timer1Timer();
    EXPECT_GE(rowAt(1000, QStringLiteral("Pasted elsewhere")), 0);
}

// Another workstation switches the practice to appointment locking while this one runs with
// the book open: opening the book again follows the practice record as stored.
TEST_F(ScheduleFormTest, ReopeningTheBookFollowsALockingModeSetElsewhere) {
    // The practice starts in day locking. The switch is posted to record 1 of the stored firm
    // table by another workstation, not through this program's cursor, so the book can only learn
    // of it when FormSetup reads the record again.
    setUp();
    ASSERT_TRUE(form().book().dayLocking);
    std::string options = m_files->Firm->asString("OPTIONS");
    // OPTIONS is padded to 80 characters so that index 53, position 54, exists.
    options.resize(80, ' ');
    options[53] = 'A';
    OtherWorkstation other;
    ASSERT_TRUE(other.post(m_files->tableFile(TableNo::Firm).toStdString(), 1, "OPTIONS", options));
    form().close();
    form().FormSetup();
    EXPECT_FALSE(form().book().dayLocking);
}

TEST_F(ScheduleFormTest, MidnightMovesTheBookAndItsHold) {
    setUp();
    // The day is held after setUp, and the tick after midnight must carry that hold to the new
    // day.
    ASSERT_TRUE(form().book().dayHeld());
    form().grid()->setFocus();
    m_clock.setNow(QDateTime(QDate(2026, 1, 6), QTime(0, 0, 1)));
    form().Timer1Timer();
    // A tick one second past midnight moves the book to the new day.
    EXPECT_EQ(form().book().date, 20260106);
    EXPECT_TRUE(form().book().dayHeld());
    // The day grid in front keeps its status text.
    EXPECT_EQ(form().statusBar()->currentMessage(), ui::kDayLockedGridText);
    // The old day is free for the other workstations: the hold moved with the book.
    LockWorkstation other(m_files->tableFile(TableNo::ScheduleLock).toStdString());
    EXPECT_EQ(other.hold(), 'k');
}

TEST_F(ScheduleFormTest, ClosingReleasesTheDayForGoodAndEmptiesTheClipboard) {
    // The appointment is copied first, so the test can check that closing empties the clipboard as
    // well as dropping the hold.
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Lee"}});
    setUp();
    showActive();
    form().setCurrentRow(rowAt(900));
    form().CopyAppointment();
    ASSERT_TRUE(form().book().clipboard.valid);
    ASSERT_TRUE(form().book().dayHeld());
    form().close();  // File > Exit: the book hides, and the focus leaves its grid
    QCoreApplication::processEvents();
    EXPECT_FALSE(form().book().clipboard.valid);
    // DayHeld reads the schedule lock table to tell whether this program still holds the day.
    EXPECT_FALSE(DayHeld(*m_files->ScheduleLock));
    LockWorkstation other(m_files->tableFile(TableNo::ScheduleLock).toStdString());
    EXPECT_EQ(other.hold(), 'k');
    // Set up again, the book holds its day once the other workstation lets go.
    ASSERT_EQ(other.release(), 'k');
    setUp();
    EXPECT_TRUE(form().book().dayHeld());
}

// The book closed while its task grid's pop-up menu is up (by the window manager or the
// accessibility bus): the menu goes first, and the book closes once the menu's handler has
// returned, never leaving a menu whose items act on a closed book.
TEST_F(ScheduleFormTest, ClosingUnderTheTaskMenuClosesTheMenuFirst) {
    setUp();
    showActive();
    bool menuUp = false, menuGone = false, bookUpInTheMenusLoop = false;
    // A zero-time timer fires inside the context menu's own event loop, because emitting the
    // signal does not return while the menu is up. That lets the test close the book with the menu
    // still shown.
    QTimer::singleShot(0, &form(), [&] {
        menuUp = QApplication::activePopupWidget() != nullptr;
        form().close();
        // The wait lets the close request be handled while the menu's handler has not yet
        // returned, so the book must still be visible.
        QTest::qWait(100);
        menuGone = QApplication::activePopupWidget() == nullptr;
        bookUpInTheMenusLoop = form().isVisible();
        // Any menu still up is closed so the emit can return and the test ends.
        if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    });
    emit form().taskGrid()->customContextMenuRequested(QPoint(5, 5));
    EXPECT_TRUE(menuUp);
    EXPECT_TRUE(menuGone);
    EXPECT_TRUE(bookUpInTheMenusLoop);
    // Once the menu's handler has returned, the deferred close hides the book.
    EXPECT_TRUE(QTest::qWaitFor([this] { return !form().isVisible(); }, 2000));
}

// The book made hidden at start, and the book shown and closed, hold no table: the runs and
// backup take them exclusively. Shown again, it reads its employee as before.
TEST_F(ScheduleFormTest, AHiddenOrClosedBookHoldsNoTable) {
    // Closes all of this program's tables and tries an exclusive open of the employee table.
    // Success means the book keeps no handle of its own. The shared files are reopened afterwards
    // so the test can go on.
    const auto employeeFree = [this] {
        m_files->closeAll();
        const bool free = db::Table::open(tablePath(TableNo::Employee).toStdString(),
                                          db::AccessMode::Exclusive)
                              .ok();
        EXPECT_TRUE(m_files->OpenFiles().ok());
        return free;
    };
    // The book is only constructed, without FormSetup, as a book made hidden at start.
    form();
    EXPECT_TRUE(employeeFree());
    setUp();
    showActive();
    EXPECT_EQ(form().employeeName()->text(), "Helen Adams");
    form().close();
    QCoreApplication::processEvents();
    EXPECT_TRUE(employeeFree());
    setUp();
    form().show();
    EXPECT_EQ(form().employeeName()->text(), "Helen Adams");
    // FIRST_APPT 800 of DR1 shows the employee record was read again after the close.
    EXPECT_EQ(form().book().settings.first, 800);
}

TEST_F(ScheduleFormTest, StatusChoiceOnASeriesAsksTheSeriesQuestion) {
    // A repeating appointment that starts before the shown day, so the row shown at 10:00 is an
    // occurrence of it.
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"}});
    setUp();
    form().setCurrentRow(rowAt(1000));
    // With No, only this occurrence changes. The series gets the shown day in EXCEPTIONS and keeps
    // its status, and a new non-repeating record carries the missed status.
    m_messages.answer(MessageAnswer::No);  // only this one
    form().ChooseStatus(StatusMissed);
    ASSERT_GE(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.shown().first().text, kModifySeriesQuestion);
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.goTo(series).ok());
    EXPECT_EQ(*appt.memoText("EXCEPTIONS"), "20260105");
    EXPECT_EQ(appt.asNumber("STATUS"), 0);
    const int copy = rowAt(1000, QStringLiteral("Huddle"));
    ASSERT_GE(copy, 0);
    EXPECT_FALSE(form().book().rows()[copy].occurrence);
    ASSERT_TRUE(appt.goTo(form().book().rows()[copy].recno).ok());
    EXPECT_EQ(appt.asNumber("STATUS"), StatusMissed);
    EXPECT_TRUE(appt.asBool("MISSED"));
    EXPECT_EQ(appt.asNumber("REPEAT"), 0);
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, MaintenancePausesTheBookAndFreesItsFiles) {
    setUp();
    // The timer is turned on so the test can see suspension stop it and resumption restart it.
    form().setTimerActive(true);
    ASSERT_TRUE(form().SuspendForMaintenance());
    EXPECT_EQ(form().Resource(), nullptr);
    EXPECT_FALSE(form().timerActive());
    EXPECT_FALSE(DayHeld(*m_files->ScheduleLock));
    // Nothing of the book keeps the task or employee files open for an exclusive run.
    m_files->closeAll();
    // Each table must open exclusively after this program's shared files are closed, which fails
    // if the book kept a handle.
    for (int table : {TableNo::Task, TableNo::Employee}) {
        auto exclusive = db::Cursor::open(m_files->tableFile(table).toStdString(),
                                          db::AccessMode::Exclusive);
        EXPECT_TRUE(exclusive.ok()) << table << " " << exclusive.status().message();
    }
    ASSERT_TRUE(m_files->OpenFiles().ok());
    // Resuming must read DR1's record again and restart the timer.
    form().ResumeAfterMaintenance();
    ASSERT_NE(form().Resource(), nullptr);
    EXPECT_TRUE(form().timerActive());
    EXPECT_EQ(form().Resource()->asString("EMPLOYEE"), "DR1");
}

TEST_F(ScheduleFormTest, ThePrintoutHandsItsWorkTableOfTheShownDayToTheReportWindow) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"LENGTH", "60"}, {"DESC", "Ann Lee"},
             {"NOTES", "Bring x-rays"}});
    QString printedPath;
    QDate printedDay;
    // The link records the path and day instead of opening a report window. Unlink clears it at
    // scope end, even after a failed ASSERT, so later tests run without a report window.
    ui::windowLinks().printDayList = [&](const QString& path, const QDate& day) {
        printedPath = path;
        printedDay = day;
    };
    struct Unlink {
        ~Unlink() { ui::windowLinks().printDayList = nullptr; }
    } unlink;
    setUp();
    form().button(QStringLiteral("Print appointments & tasks"))->click();
    EXPECT_EQ(printedDay, QDate(2026, 1, 5));
    // The book writes the day into its work table, SCHED00.dbf, before handing it on.
    ASSERT_TRUE(printedPath.endsWith("SCHED00.dbf")) << printedPath.toStdString();
    // The book has let go of the table, so the report can open it.
    auto table = db::Cursor::open(QFile::encodeName(printedPath).toStdString(), db::AccessMode::Exclusive);
    ASSERT_TRUE(table.ok()) << table.status().message();
    ASSERT_TRUE((*table)->setIndex("MASTER"));
    QStringList texts;
    // Walks the table in MASTER order, collecting each row's time text, description and any
    // non-empty notes.
    for (db::Status s = (*table)->first(); s && !(*table)->eof(); s = (*table)->next()) {
        texts << QString::fromStdString((*table)->asString("TIME_STR"))
              << QString::fromStdString((*table)->asString("DESC"));
        if (auto notes = (*table)->memoText("NOTES"); notes && !notes->empty())
            texts << QString::fromStdString(*notes);
    }
    // "12:00 pm" has no appointment, so the printout also carries DR1's free slots up to LAST_APPT
    // 1200.
    for (const char* expected : {"9:00 am", "Ann Lee", "Bring x-rays", "12:00 pm"})
        EXPECT_TRUE(texts.contains(expected)) << expected;
}

TEST_F(ScheduleFormTest, WithoutTheReportWindowThePrintoutIsDisabled) {
    setUp();
    // With no printDayList link set, the print button is disabled.
    EXPECT_FALSE(form().button(QStringLiteral("Print appointments & tasks"))->isEnabled());
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, AnAlarmRingsOnceWhenItsMomentComes) {
    // The alarm is due 15 minutes before 9:15, at 9:00: a tick at 8:59:59 shows nothing and the
    // tick at 9:00:01 rings.
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(8, 50)));
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "915"}, {"DESC", "Check-up"}, {"ALARM", "T"},
             {"ALARM_LEAD", "15"}, {"ALARM_UNIT", "1"}});
    setUp();
    ASSERT_EQ(form().alarms().size(), 1);
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(8, 59, 59)));
    form().Timer1Timer();
    EXPECT_TRUE(m_messages.shown().isEmpty());
    m_clock.setNow(QDateTime(QDate(2026, 1, 5), QTime(9, 0, 1)));
    form().Timer1Timer();
    ASSERT_EQ(m_messages.shown().size(), 1);
    EXPECT_EQ(m_messages.lastText(), "Appointment: 9:15\nCheck-up");
    // A rung alarm leaves the list, so the next tick does not ring it again.
    EXPECT_TRUE(form().alarms().isEmpty());
    form().Timer1Timer();
    EXPECT_EQ(m_messages.shown().size(), 1);
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, TypingIntoAFreeRowBooksIt) {
    addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"}, {"REPEAT", "1"},
             {"FREQUENCY", "1"}});
    setUp();
    ui::DayGridModel& model = *form().gridModel();
    // A repeating appointment is changed through its detail, never typed over.
    EXPECT_FALSE(model.flags(model.index(rowAt(1000), 1)) & Qt::ItemIsEditable);
    const QModelIndex free = model.index(rowAt(930), 1);
    ASSERT_TRUE(model.flags(free) & Qt::ItemIsEditable);
    // setData changes only the book's rows. WriteAppts puts them on file and ReadAppts reads them
    // back, so the row is checked with its new record number.
    ASSERT_TRUE(model.setData(free, QStringLiteral("Walk-in"), Qt::EditRole));
    form().WriteAppts();
    form().ReadAppts();
    const int row = rowAt(930, QStringLiteral("Walk-in"));
    ASSERT_GE(row, 0);
    EXPECT_NE(form().book().rows()[row].recno, 0u);
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.goTo(form().book().rows()[row].recno).ok());
    // A typed booking ends on its own day.
    EXPECT_EQ(YmdOfJulian(appt.asDate("END_DATE")), 20260105);
    EXPECT_EQ(appt.asString("EMPLOYEE"), "DR1");
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, CutTaskDeletesOnlyWhatWentIntoTheClipboard) {
    ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "P1"}}).ok());
    auto tasks = cursor(m_files->tableFile(TableNo::Task));
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(addRow(*tasks, {{"TASK", "Call the lab"}, {"EMPLOYEE", "DR1"},
                                        {"DATE", "1/5/2026"}, {"DONE", "N"}, {"PATIENT", "P1"}})
                    .ok());
    {
        // While another workstation holds the day, CutTask does nothing: no clipboard and the task
        // stays on file.
        LockWorkstation other(m_files->tableFile(TableNo::ScheduleLock).toStdString());
        ASSERT_EQ(other.hold(), 'k');
        setUp();
        ASSERT_FALSE(form().book().dayHeld());
        ASSERT_EQ(form().taskGrid()->model()->rowCount(), 1);
        form().CutTask();
        EXPECT_FALSE(form().book().clipboard.valid);
        EXPECT_EQ(rowCount(*tasks), 1);
    }
    // The other workstation let go when its scope ended, so reading the day again takes the hold
    // and Cut now works.
    form().ReadAppts();
    ASSERT_TRUE(form().book().dayHeld());
    form().CutTask();
    EXPECT_TRUE(form().book().clipboard.valid);
    EXPECT_EQ(form().book().clipboard.record.desc, "Call the lab");
    EXPECT_EQ(form().book().clipboard.record.patient, "P1");
    EXPECT_EQ(rowCount(*tasks), 0);
    // Pasted back as a task of the shown day.
    form().PasteTask();
    ASSERT_EQ(rowCount(*tasks), 1);
    EXPECT_TRUE(moveTo(*tasks, "TASK", "Call the lab"));
    // A pasted task gets priority Medium, although the cut task had none set.
    EXPECT_EQ(tasks->asString("PRIORITY"), "Medium");
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

void clickDay(ui::ScheduleCalendar* calendar, const QDate& date,
              Qt::MouseButton button = Qt::LeftButton) {
    // Scans calendar rows 1 to 6 and all seven columns, clicking each cell whose date matches; a
    // date not shown gets no click.
    for (int r = 1; r <= 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (calendar->cellDate(r, c) == date)
                QTest::mouseClick(calendar->viewport(), button, {},
                                  calendar->visualItemRect(calendar->item(r, c)).center());
    QCoreApplication::processEvents();
}

// Whether the appointment is on file at that day and time.
bool booked(db::Cursor& appt, const char* desc, int ymd, int time) {
    (void)appt.refresh();
    for (db::Status s = appt.first(); s && !appt.eof(); s = appt.next())
        if (appt.asString("DESC") == desc)
            return YmdOfJulian(appt.asDate("DATE")) == ymd && appt.asNumber("TIME") == time;
    return false;
}

TEST_F(ScheduleFormTest, TypedRowsAreWrittenWhateverComesNext) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1100"}, {"DESC", "Smith"}});
    setUp();
    showActive();
    ui::DayGridView* grid = form().grid();
    struct Case {
        const char* desc;
        int time;
        std::function<void()> next;
    };
    // Each case types into a free row, leaves the editor open and then does something else; the
    // typed text must reach the file whatever comes next.
    const Case cases[] = {
        // Another day clicked in the calendar while the editor is still open.
        {"Walk-in A", 800, [&] { clickDay(form().calendar(), QDate(2026, 1, 6)); }},
        // The task pane clicked first, then another day.
        {"Walk-in B", 830,
         [&] {
             QTest::mouseClick(form().taskGrid()->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
             QCoreApplication::processEvents();
             clickDay(form().calendar(), QDate(2026, 1, 7));
         }},
        // Enter closes the editor; deleting another appointment reads the day again.
        {"Walk-in C", 900,
         [&] {
             // Enter closes the editor, and deleting Smith with a Yes answer reads the day again,
             // which would drop the typed row if it had not been written.
             QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
             form().setCurrentRow(rowAt(1100, QStringLiteral("Smith")));
             m_messages.answer(MessageAnswer::Yes);
             form().DeleteAppointment();
         }},
        // The focus goes from the editor straight to the task pane.
        {"Walk-in D", 930,
         [&] {
             form().taskGrid()->setFocus();
             QCoreApplication::processEvents();
         }},
    };
    for (const Case& c : cases) {
        // Each case starts on the fixture's day with the row at its time current and the grid
        // focused.
        form().ShowDate(QDate(2026, 1, 5));
        form().setCurrentRow(rowAt(c.time));
        grid->setFocus();
        // typeInto gives null when the first key opened no editor.
        ASSERT_NE(typeInto(grid, QString::fromLatin1(c.desc)), nullptr) << c.desc;
        c.next();
        EXPECT_TRUE(booked(*m_files->Appt, c.desc, 20260105, c.time)) << c.desc;
    }
}

TEST_F(ScheduleFormTest, AStatusChoiceKeepsTheCurrentRow) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "1000"}, {"DESC", "Ann Lee"}});
    setUp();
    const int row = rowAt(1000);
    form().setCurrentRow(row);
    // The status choice must leave the same row current and show the new status in its text.
    form().ChooseStatus(StatusConfirmed);
    EXPECT_EQ(form().currentRow(), row);
    EXPECT_EQ(form().gridModel()->appointmentText(row), " Ann Lee (Confirmed)");
}

TEST_F(ScheduleFormTest, ARightClickInTheCalendarLeavesTheDay) {
    setUp();
    showActive();
    // A right click moves neither the shown day nor the calendar's current cell.
    clickDay(form().calendar(), QDate(2026, 1, 9), Qt::RightButton);
    EXPECT_EQ(form().book().date, 20260105);
    const QTableWidgetItem* current = form().calendar()->currentItem();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(form().calendar()->cellDate(current->row(), current->column()), QDate(2026, 1, 5));
}

TEST_F(ScheduleFormTest, TheDialMenuDialsLikeTheDialButton) {
    ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "P1"}, {"PHONE", "555-0101"},
                                           {"PHONE_HOME", "555-0202"}, {"PHONE_CELL", "555-0303"}})
                    .ok());
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Lee"}, {"PATIENT", "P1"}});
    QStringList dialled;
    // The seam records each dialled number, trimmed, instead of dialling.
    m_seams.dial = [&dialled](const QString& number) { dialled.append(number.trimmed()); };
    setUp();
    form().setCurrentRow(rowAt(900));
    // Each menu item must dial the matching phone field of the row's patient, in the order work,
    // home, mobile.
    for (const char* item : {"Client &Work Phone", "Client &Home Phone", "Client &Mobile Phone"}) {
        QAction* action = nullptr;
        for (QAction* a : form().menuBar()->findChildren<QAction*>())
            if (a->text() == QLatin1String(item)) action = a;
        ASSERT_NE(action, nullptr) << item;
        EXPECT_TRUE(action->isEnabled()) << item;
        action->trigger();
    }
    EXPECT_EQ(dialled, (QStringList{"555-0101", "555-0202", "555-0303"}));
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, CtrlPGoesToThePatientWhileTheBookIsActive) {
    // ensureForm gives null so the main window makes no other form for the book.
    m_seams.ensureForm = [](int) -> QWidget* { return nullptr; };
    setUp();
    ui::TMainForm main{ui::MainFormSeams{}};
    int patientLists = 0;
    // The counter shows whether the main window's patient list command took Ctrl+P while the book
    // was active.
    main.setCommandHandler(ui::Command::ListPatients, [&patientLists] { ++patientLists; });
    main.resize(1000, 700);
    main.mdiArea()->addSubWindow(&form());
    // The book belongs to the test, not to the main window.
    struct Detach {
        QMdiArea* area;
        QMdiSubWindow* book;
        ~Detach() {
            area->removeSubWindow(book);
            book->setParent(nullptr);
        }
    } detach{main.mdiArea(), &form()};
    form().show();
    main.show();
    main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&main));
    main.mdiArea()->setActiveSubWindow(&form());
    form().grid()->setFocus();
    form().setCurrentRow(rowAt(900));  // a free row: no patient to go to
    QTest::keyClick(form().grid(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(m_messages.lastText(), ui::kNoPatientSelectedMessage);
    EXPECT_EQ(patientLists, 0);
}

TEST_F(ScheduleFormTest, ThePasteWindowSitsWholeOnTheScreen) {
    setUp();
    const QRect room = QGuiApplication::primaryScreen()->availableGeometry();
    // The book in the screen's bottom right corner, its task pane at the screen's edge.
    form().resize(qMin(700, room.width()), qMin(500, room.height()));
    form().show();
    // Puts the book's frame so its bottom right corner meets the bottom right of the available
    // area.
    form().move(room.right() + 1 - form().frameGeometry().width(),
                room.bottom() + 1 - form().frameGeometry().height());
    QCoreApplication::processEvents();
    // The paste window takes the book as its parent and must place itself fully inside the
    // available area.
    ui::TApptPasteForm paste({}, &form());
    paste.show();
    QCoreApplication::processEvents();
    EXPECT_TRUE(room.contains(paste.frameGeometry()))
        << paste.frameGeometry().x() << "," << paste.frameGeometry().y() << " "
        << paste.frameGeometry().width() << "x" << paste.frameGeometry().height();
    // Still over the task pane's side of the book.
    EXPECT_GE(paste.frameGeometry().right(), form().taskGrid()->mapToGlobal(QPoint(0, 0)).x());
}

TEST(BringUpMainWindow, AnAlarmRestoresOnlyAMinimisedWindow) {
    EnsureTestApplication();
    QMainWindow main;
    main.showMaximized();
    // A maximised window that is not minimised is left as it is.
    ui::BringUpMainWindow(main);
    EXPECT_TRUE(main.isMaximized());
    main.setWindowState(Qt::WindowMaximized | Qt::WindowMinimized);
    // A minimised window is restored to the maximised state it had before.
    ui::BringUpMainWindow(main);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_TRUE(main.isMaximized());
    main.setWindowState(Qt::WindowMinimized);
    // A window minimised from the normal state comes back normal, not maximised.
    ui::BringUpMainWindow(main);
    EXPECT_FALSE(main.isMinimized());
    EXPECT_FALSE(main.isMaximized());
}

// The book's own employee or task file that will not open (its header damaged, no other open
// of it in the program) is told, and the book is not set up as one with no employee or no
// tasks; a book shown when a run ends closes rather than stand empty.
TEST_F(ScheduleFormTest, OwnTablesThatWillNotOpenAreToldAndTheBookNotShownEmpty) {
    for (int table : {TableNo::Employee, TableNo::Task}) {
        SCOPED_TRACE(table);
        // The book is rebuilt on each pass while the files are sound, after the previous book was
        // reset.
        form();  // made while the files are sound, as at the program's start
        // Records whether the shared files had the table open, so it can be opened again at the
        // end.
        const bool shared = m_files->isOpen(table);
        m_files->closeTable(table);
        QFile file(m_files->tableFile(table));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        const QByteArray sound = file.readAll();
        // A field without a readable name: the table no longer opens.
        const auto damage = [&] {
            // Byte 32 begins the first field descriptor of the dBase header, and its name is
            // overwritten so the table no longer opens.
            ASSERT_TRUE(file.seek(32) && file.write(QByteArray(1, '\x01')) == 1);
            file.flush();
        };
        const auto mend = [&] {
            ASSERT_TRUE(file.seek(0) && file.write(sound) == sound.size());
            file.flush();
        };
        damage();
        m_messages.clear();
        form().book().employee = QStringLiteral("DR1");
        // Setup must fail with exactly one "damaged" message and leave no employee record held.
        EXPECT_FALSE(form().FormSetup());
        EXPECT_EQ(m_messages.shown().size(), 1);
        EXPECT_TRUE(m_messages.lastText().contains("damaged"))
            << m_messages.lastText().toStdString();
        EXPECT_EQ(form().Resource(), nullptr);

        mend();
        ASSERT_TRUE(form().FormSetup());
        form().show();
        // Second half: the table is damaged during maintenance, so resuming tells of it and hides
        // the book.
        ASSERT_TRUE(form().SuspendForMaintenance());
        damage();
        m_messages.clear();
        form().ResumeAfterMaintenance();
        EXPECT_TRUE(m_messages.lastText().contains("damaged"))
            << m_messages.lastText().toStdString();
        EXPECT_FALSE(form().isVisible());
        mend();
        // Dropping the book here lets the next pass build a fresh one on sound files.
        m_form.reset();
        if (shared) {
            ASSERT_TRUE(m_files->openTable(table).ok());
        }
    }
}

}  // namespace
}  // namespace tolvenix::test
