#include <sys/wait.h>
#include <unistd.h>

#include <QComboBox>
#include <QLineEdit>
#include <QStatusBar>
#include <QTableView>

#include "book_fixture.h"
#include "core/other_workstation.h"
#include "schedule/day_list_report.h"
#include "schedule/day_print_table.h"

#include <QFileInfo>
#include "schedule/ui/appt_detail_form.h"
#include "schedule_form_fixture.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, ShowsTheDayAsAReceptionistReadsIt) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"LENGTH", "60"}, {"DESC", "Ann Lee"},
             {"STATUS", "1"}});
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Bo Dee"}});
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
    EXPECT_EQ(model.timeText(first + 1), "\"");  // the second 9:00 row
    EXPECT_EQ(model.amPmText(first + 1), "");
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
    form().MoveMonths(1);
    EXPECT_EQ(form().book().date, 20260228);
    form().book().date = 20280229;
    form().MoveYears(-1);
    EXPECT_EQ(form().book().date, 20270228);
    form().ShowToday();
    EXPECT_EQ(form().book().date, 20260105);
}

TEST_F(ScheduleFormTest, AHeldRowShowsNoDialogUnderAppointmentLocking) {
    setLocking('A');
    const uint32_t held = addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Lee"}});
    setUp();
    EXPECT_FALSE(form().book().dayLocking);
    EXPECT_FALSE(form().gridModel()->flags(form().gridModel()->index(rowAt(900), 1)) &
                 Qt::ItemIsEditable);
    OtherWorkstation other;
    ASSERT_TRUE(other.hold(m_files->tableFile(TableNo::Appt).toStdString(), held));
    form().setCurrentRow(rowAt(900));
    bool shown = false;
    onNextModal<ui::TApptDetailForm>([&](ui::TApptDetailForm*) { shown = true; });
    form().EditAppointment();
    EXPECT_EQ(m_messages.lastText(), kApptRecordInUseMessage);
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown);
}

// A row appended by another program through its own open of the file.
void appendElsewhere(const std::string& path, const char* desc) {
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
    ASSERT_EQ(status, 0);
}

TEST_F(ScheduleFormTest, AppointmentLockingReloadsEveryTenSecondsWhileActive) {
    setLocking('A');
    setUp();
    appendElsewhere(m_files->tableFile(TableNo::Appt).toStdString(), "Pasted elsewhere");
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
    setUp();
    ASSERT_TRUE(form().book().dayLocking);
    std::string options = m_files->Firm->asString("OPTIONS");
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
    ASSERT_TRUE(form().book().dayHeld());
    m_clock.setNow(QDateTime(QDate(2026, 1, 6), QTime(0, 0, 1)));
    form().Timer1Timer();
    EXPECT_EQ(form().book().date, 20260106);
    EXPECT_TRUE(form().book().dayHeld());
    // The old day is free for the other workstations: the hold moved with the book.
    LockWorkstation other(m_files->tableFile(TableNo::ScheduleLock).toStdString());
    EXPECT_EQ(other.hold(), 'k');
}

TEST_F(ScheduleFormTest, ClosingReleasesTheDayAndEmptiesTheClipboard) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"DESC", "Ann Lee"}});
    setUp();
    form().setCurrentRow(rowAt(900));
    form().CopyAppointment();
    ASSERT_TRUE(form().book().clipboard.valid);
    form().close();
    EXPECT_FALSE(form().book().clipboard.valid);
    EXPECT_FALSE(DayHeld(*m_files->ScheduleLock));
}

TEST_F(ScheduleFormTest, StatusChoiceOnASeriesAsksTheSeriesQuestion) {
    const uint32_t series = addAppt({{"DATE", "1/1/2026"}, {"TIME", "1000"}, {"DESC", "Huddle"},
                                     {"REPEAT", "1"}, {"FREQUENCY", "1"}});
    setUp();
    form().setCurrentRow(rowAt(1000));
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
    form().setTimerActive(true);
    ASSERT_TRUE(form().SuspendForMaintenance());
    EXPECT_EQ(form().Resource(), nullptr);
    EXPECT_FALSE(form().timerActive());
    EXPECT_FALSE(DayHeld(*m_files->ScheduleLock));
    // Nothing of the book keeps the task or employee files open for an exclusive run.
    m_files->closeAll();
    for (int table : {TableNo::Task, TableNo::Employee}) {
        auto exclusive = db::Cursor::open(m_files->tableFile(table).toStdString(),
                                          db::AccessMode::Exclusive);
        EXPECT_TRUE(exclusive.ok()) << table << " " << exclusive.status().message();
    }
    ASSERT_TRUE(m_files->OpenFiles().ok());
    form().ResumeAfterMaintenance();
    ASSERT_NE(form().Resource(), nullptr);
    EXPECT_TRUE(form().timerActive());
    EXPECT_EQ(form().Resource()->asString("EMPLOYEE"), "DR1");
}

TEST_F(ScheduleFormTest, PrintoutWritesEveryGridRow) {
    addAppt({{"DATE", "1/5/2026"}, {"TIME", "900"}, {"LENGTH", "60"}, {"DESC", "Ann Lee"},
             {"NOTES", "Bring x-rays"}});
    setUp();
    DayPrintTable table;
    ASSERT_TRUE(table.write(QFileInfo(m_files->tableFile(TableNo::Appt)).absolutePath(),
                            form().book())
                    .ok());
    TReportForm writer;
    writer.SpoolMode = true;
    ASSERT_TRUE(WriteDayListReport(writer, *table.cursor(), QStringLiteral("Helen Adams"),
                                   QDate(2026, 1, 5)));
    ASSERT_TRUE(writer.EndReport());
    QStringList texts;
    for (const SpoolRow& row : writer.Document()->rows()) texts << row.Text;
    EXPECT_TRUE(texts.contains(QStringLiteral("Appointments for Helen Adams")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ann Lee")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Bring x-rays")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12:00 pm")));
    EXPECT_GE(writer.Document()->pageCount(), 1);
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, AnAlarmRingsOnceWhenItsMomentComes) {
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
    ASSERT_TRUE(model.setData(free, QStringLiteral("Walk-in"), Qt::EditRole));
    form().WriteAppts();
    form().ReadAppts();
    const int row = rowAt(930, QStringLiteral("Walk-in"));
    ASSERT_GE(row, 0);
    EXPECT_NE(form().book().rows()[row].recno, 0u);
    db::Cursor& appt = *m_files->Appt;
    ASSERT_TRUE(appt.goTo(form().book().rows()[row].recno).ok());
    EXPECT_EQ(YmdOfJulian(appt.asDate("END_DATE")), 20260105);
    EXPECT_EQ(appt.asString("EMPLOYEE"), "DR1");
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

TEST_F(ScheduleFormTest, CutTaskDeletesOnlyWhatWentIntoTheClipboard) {
    auto tasks = cursor(m_files->tableFile(TableNo::Task));
    ASSERT_NE(tasks, nullptr);
    ASSERT_TRUE(addRow(*tasks, {{"TASK", "Call the lab"}, {"EMPLOYEE", "DR1"},
                                        {"DATE", "1/5/2026"}, {"DONE", "N"}, {"PATIENT", "P1"}})
                    .ok());
    {
        LockWorkstation other(m_files->tableFile(TableNo::ScheduleLock).toStdString());
        ASSERT_EQ(other.hold(), 'k');
        setUp();
        ASSERT_FALSE(form().book().dayHeld());
        ASSERT_EQ(form().taskGrid()->model()->rowCount(), 1);
        form().CutTask();
        EXPECT_FALSE(form().book().clipboard.valid);
        EXPECT_EQ(rowCount(*tasks), 1);
    }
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
    EXPECT_EQ(tasks->asString("PRIORITY"), "Medium");
}

}  // namespace
}  // namespace tolvenix::test
