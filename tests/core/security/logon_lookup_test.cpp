#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <cstdio>
#include <functional>

#include "cdx_pages.h"
#include "core/security/logon_data.h"
#include "core/security/practice_clearance.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/security/rights_tree.h"
#include "core/shell/schedule_employee.h"
#include "logon_test_support.h"

using namespace tolvenix;
using tolvenix::test::LogonPractice;

namespace {

TEST(LogonData, FindsOnlyVisibleEmployeesWithOrWithoutTheIndex) {
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "through the EMPLOYEE tag" : "a table without its index");
        LogonPractice practice(indexed);
        practice.addEmployee("AAA", LogonPractice::admin({}));
        practice.addEmployee("DOC", LogonPractice::admin({Right::Patients}, {}, {}, "nurse"));
        practice.addEmployee("MARKED", LogonPractice::admin({}),
                             [](db::Cursor& c) { ASSERT_TRUE(c.setNumber("PILOT_STAT", 2).ok()); });
        const LogonData data = practice.data();
        const std::optional<EmployeeRow> doc = data.findEmployee(" DOC ");
        ASSERT_TRUE(doc);
        EXPECT_EQ(doc->code, "DOC");
        EXPECT_EQ(EmployeeAdmin(doc->admin).defaultProvider(), "NURSE");
        EXPECT_FALSE(data.findEmployee("DO"));
        EXPECT_FALSE(data.findEmployee("MARKED"));
        EXPECT_FALSE(data.findEmployee(""));
        ASSERT_TRUE(practice.employeeRow("DOC")->deleteRecord().ok());
        EXPECT_FALSE(data.findEmployee("DOC"));
    }
}

// The employee lies on a damaged page of the EMPLOYEE tag: the logon and the clearance check
// refuse (nothing is granted on a row that could not be read) and say why, never taking
// another employee's row.
TEST(LogonData, AFailedEmployeeSearchRefusesAndSaysSo) {
    ScriptedMessages messages;
    LogonPractice practice;
    practice.addEmployeeOnDamagedPage("DOC", LogonPractice::admin({Right::Patients}));
    practice.setSecurity(true);

    EXPECT_FALSE(practice.data().findEmployee("DOC"));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    messages.clear();

    auto files = practice.fileForm();
    SetLogonEmployee("DOC");
    EXPECT_FALSE(PracticeHasPasswordClearance(*files, uint16_t(Right::Patients)));
    ASSERT_EQ(messages.shown().size(), 1);
    EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    SetLogonEmployee("");
}

struct TaskRow {
    const char* employee;
    const char* reminder;
    QDate date;  // invalid: no date
    int remindDays;
    int pilotStat;
};

TEST(TaskReminders, DueRemindersOfOneEmployeeInReminderOrder) {
    LogonPractice practice;
    const QDate today(2026, 3, 10);
    const TaskRow rows[] = {
        {"DOC", "Y", QDate(2026, 3, 20), 5, 0},   // 1: reminds from 3/15, not yet
        {"DOC", "Y", QDate(2026, 3, 15), 5, 0},   // 2: reminds from today
        {"DOC", "N", QDate(2026, 3, 1), 0, 0},    // 3: no reminder
        {"NURSE", "Y", QDate(2026, 3, 1), 0, 0},  // 4: another employee
        {"DOC", "Y", QDate(2026, 3, 2), 0, 0},    // 5: overdue, earliest date
        {"DOC", "Y", QDate(2026, 3, 2), 0, 2},    // 6: marked deleted
        {"DOC", "Y", QDate(2026, 3, 15), 5, 0},   // 7: same date as 2, after it
    };
    auto tasks = practice.open(TableNo::Task);
    for (const TaskRow& row : rows) {
        ASSERT_TRUE(tasks->append().ok());
        ASSERT_TRUE(tasks->setString("EMPLOYEE", row.employee).ok());
        ASSERT_TRUE(tasks->setString("REMINDER", row.reminder).ok());
        if (row.date.isValid()) {
            ASSERT_TRUE(tasks->setDate("DATE", row.date.toJulianDay()).ok());
        }
        ASSERT_TRUE(tasks->setNumber("REMIND_DAY", row.remindDays).ok());
        ASSERT_TRUE(tasks->setNumber("PILOT_STAT", row.pilotStat).ok());
        ASSERT_TRUE(tasks->post().ok());
    }
    const QDateTime morning(today, QTime(8, 0));
    EXPECT_EQ(practice.data().dueTaskReminders("DOC", morning), (std::vector<uint32_t>{5, 2, 7}));
    EXPECT_EQ(practice.data().dueTaskReminders("NURSE", morning), (std::vector<uint32_t>{4}));
    EXPECT_TRUE(practice.data().dueTaskReminders("NOBODY", morning).empty());
}

// The logon's own reads of the practice record and the task file that fail (a table whose
// header was damaged since) are told: the password is asked for and no reminder is shown, but
// never in silence, as for a practice without security or an employee without tasks.
TEST(LogonData, ReadsThatFailAreTold) {
    struct Case {
        const char* read;
        int table;
        std::function<bool(const LogonData&)> answeredAsFailed;
    };
    const QDateTime morning(QDate(2026, 3, 10), QTime(8, 0));
    const Case cases[] = {
        {"practice options", TableNo::Firm,
         [](const LogonData& data) { return !data.firmOptions(); }},
        {"due task reminders", TableNo::Task,
         [&](const LogonData& data) { return data.dueTaskReminders("DOC", morning).empty(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        ScriptedMessages messages;
        LogonPractice practice;
        QFile file(QString::fromStdString(practice.path(c.table)));
        ASSERT_TRUE(file.open(QIODevice::ReadWrite) && file.seek(32));
        ASSERT_EQ(file.write(QByteArray(1, '\x01')), 1);  // a field without a readable name
        file.close();
        EXPECT_TRUE(c.answeredAsFailed(practice.data()));
        ASSERT_EQ(messages.shown().size(), 1);
        EXPECT_TRUE(messages.lastText().contains("damaged")) << messages.lastText().toStdString();
    }
}

TEST(ScheduleEmployee, TheDefaultProviderWhenMarkedElseTheFirstMarkedElseNone) {
    LogonPractice practice;
    auto employees = practice.open(TableNo::Employee);
    const auto chosen = [&](const QString& provider) {
        const auto answer = ScheduleEmployee(*employees, provider);
        EXPECT_TRUE(answer.ok()) << answer.status().message();
        return answer.ok() ? *answer : std::optional<QString>(QStringLiteral("(failed)"));
    };
    EXPECT_EQ(chosen("DOC"), std::nullopt);

    const auto scheduled = [](bool on) {
        return [on](db::Cursor& c) { ASSERT_TRUE(c.setBool("SCHEDULE", on).ok()); };
    };
    practice.addEmployee("ZED", LogonPractice::admin({}), scheduled(true));
    practice.addEmployee("DOC", LogonPractice::admin({}), scheduled(false));
    practice.addEmployee("BEN", LogonPractice::admin({}), scheduled(true));
    EXPECT_EQ(chosen("ZED"), "ZED");
    EXPECT_EQ(chosen("DOC"), "BEN");
    EXPECT_EQ(chosen(""), "BEN");
}

// The walk by code meets a damaged page of the EMPLOYEE tag before it reaches the default
// provider: the failure is the answer, not the marked employees read before it.
TEST(ScheduleEmployee, AFailedReadIsTheAnswerNotTheEndOfTheEmployees) {
    LogonPractice practice;
    for (int i = 0; i < 150; ++i)
        practice.addEmployee(QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10, QLatin1Char('0')),
                             LogonPractice::admin({}),
                             [](db::Cursor& c) { ASSERT_TRUE(c.setBool("SCHEDULE", true).ok()); });
    practice.addEmployee("DOC", LogonPractice::admin({}),
                         [](db::Cursor& c) { ASSERT_TRUE(c.setBool("SCHEDULE", true).ok()); });
    const uint32_t doc = practice.employeeRow("DOC")->recordNumber();
    test::DamageLeafHolding(practice.path(TableNo::Employee), "EMPLOYEE", doc);

    auto employees = practice.open(TableNo::Employee);
    ASSERT_TRUE(employees->setIndex("EMPLOYEE").ok());
    const auto answer = ScheduleEmployee(*employees, "DOC");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.status().kind(), db::ErrorKind::IndexCorrupt);
}

}  // namespace
