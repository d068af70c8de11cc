/*
 * Tests how LogonData grants rights, lists due task reminders and picks the schedule employee, all
 * from practice tables that LogonPractice builds fresh in a temporary folder. Each test writes
 * Firm.OPTIONS and Employee or Task rows through LogonPractice, sets the global LogonEmployee,
 * then queries a LogonData made by practice.data(). LogonPractice's constructor and destructor
 * call ClearLogon and ResetProgramEnd, so each test starts from them.
 */
#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <cstdio>

#include "core/logon_data.h"
#include "core/rights_tree.h"
#include "core/schedule_employee.h"
#include "core/session.h"
#include "logon_test_support.h"

using namespace tolvenix;
using tolvenix::test::LogonPractice;

namespace {

// One row of the table: `security` goes into Firm.OPTIONS, `logon` into LogonEmployee, and
// `granted` is what hasPasswordClearance(right) must return.
struct ClearanceCase {
    const char* name;
    bool security;
    const char* logon;
    int right;
    bool granted;
};

TEST(LogonRights, ClearanceFollowsSecurityAndTheLoggedOnEmployeesRow) {
    const ClearanceCase cases[] = {
        {"security off grants what nobody holds", false, "DOC", Right::Utilities, true},
        {"security off refuses the audit flag", false, "DOC", Right::Audit, false},
        {"nobody logged on is granted all", true, "", Right::Audit, true},
        {"a held right", true, "DOC", Right::Patients, true},
        {"a right not held", true, "DOC", Right::Appointments, false},
        {"the audit flag", true, "DOC", Right::Audit, true},
        {"a group with a child missing", true, "DOC", Right::Utilities, false},
        {"an unknown employee", true, "NOBODY", Right::Patients, false},
    };
    LogonPractice practice;
    // DOC's ADMIN holds Patients, the numbers 45 to 50 and the audit flag. Utilities is not among
    // them, so with security on it is refused as a group with a child missing, while security off
    // grants it.
    EmployeeAdmin admin(LogonPractice::admin({Right::Patients, 45, 46, 47, 48, 49, 50}));
    admin.setAudit(true);
    practice.addEmployee("DOC", admin.text());
    // `data` is built once before the loop, yet each case changes the security option and
    // LogonEmployee. The test therefore expects the clearance to be read again at each call.
    const LogonData data = practice.data();
    for (const ClearanceCase& c : cases) {
        practice.setSecurity(c.security);
        LogonEmployee = c.logon;
        EXPECT_EQ(data.hasPasswordClearance(c.right), c.granted) << c.name;
    }
}

TEST(LogonRights, AnEmployeeWhoseRowIsGoneIsRefusedEverything) {
    // Without the index the Employee table has no EMPLOYEE tag, and a deleted or hidden row must
    // still be refused in the same way.
    for (bool indexed : {true, false}) {
        SCOPED_TRACE(indexed ? "through the EMPLOYEE tag" : "a table without its index");
        LogonPractice practice(indexed);
        practice.setSecurity(true);
        const QString all = LogonPractice::admin({Right::Patients, Right::PasswordSettings});
        practice.addEmployee("GONE", all);
        practice.addEmployee("MARKED", all);
        const LogonData data = practice.data();
        LogonEmployee = "GONE";
        // Precondition: GONE is granted before its row goes, so the refusal that follows comes
        // only from the deletion.
        ASSERT_TRUE(data.hasPasswordClearance(Right::Patients));

        auto gone = practice.employeeRow("GONE");
        ASSERT_TRUE(gone->deleteRecord().ok());
        EXPECT_FALSE(data.hasPasswordClearance(Right::Patients));

        // Marked deleted for the hand-held synchronisation: hidden, so gone as well.
        LogonEmployee = "MARKED";
        auto marked = practice.employeeRow("MARKED");
        ASSERT_TRUE(marked->edit().ok());
        ASSERT_TRUE(marked->setNumber("PILOT_STAT", 2).ok());
        ASSERT_TRUE(marked->post().ok());
        EXPECT_FALSE(data.hasPasswordClearance(Right::Patients));
        // With GONE deleted and MARKED hidden, no employee is left to count.
        EXPECT_FALSE(data.hasEmployees());
    }
}

TEST(LogonRights, AnUnreadablePracticeTableCountsAsSecurityOn) {
    LogonPractice practice;
    practice.addEmployee("DOC", LogonPractice::admin({Right::Patients}));
    // Removing the Firm file leaves the options unreadable. DOC is then treated as under security:
    // a held right is granted, an unheld one refused, and with nobody logged on everything is
    // granted.
    ASSERT_EQ(std::remove(practice.path(TableNo::Firm).c_str()), 0);
    const LogonData data = practice.data();
    LogonEmployee = "DOC";
    EXPECT_TRUE(data.hasPasswordClearance(Right::Patients));
    EXPECT_FALSE(data.hasPasswordClearance(Right::Appointments));
    LogonEmployee.clear();
    EXPECT_TRUE(data.hasPasswordClearance(Right::Appointments));
}

// A second cursor on Employee stands on AAA, the first row. Asking for DOC's rights must not move
// it.
TEST(LogonRights, TheRightsTestLeavesOtherCursorsWhereTheyStand) {
    LogonPractice practice;
    practice.setSecurity(true);
    practice.addEmployee("AAA", LogonPractice::admin({}));
    practice.addEmployee("DOC", LogonPractice::admin({Right::Patients}));
    auto shared = practice.open(TableNo::Employee);
    ASSERT_TRUE(shared->first().ok());
    LogonEmployee = "DOC";
    EXPECT_TRUE(practice.data().hasPasswordClearance(Right::Patients));
    EXPECT_EQ(shared->asString("EMPLOYEE"), "AAA");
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
    // A reminder is due from its date minus REMIND_DAY. Row 1: 3/20 − 5 = 3/15, after today. Row
    // 2: 3/15 − 5 = 3/10, due today. Rows 5 and 7 are due, row 3 has REMINDER "N", and row 6 is
    // hidden by PILOT_STAT 2.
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
        if (row.date.isValid()) ASSERT_TRUE(tasks->setDate("DATE", row.date.toJulianDay()).ok());
        ASSERT_TRUE(tasks->setNumber("REMIND_DAY", row.remindDays).ok());
        ASSERT_TRUE(tasks->setNumber("PILOT_STAT", row.pilotStat).ok());
        ASSERT_TRUE(tasks->post().ok());
    }
    const QDateTime morning(today, QTime(8, 0));
    // The results are record numbers in append order, sorted by date and then by record number: 5
    // (3/2), then 2 and 7 (both 3/15).
    EXPECT_EQ(practice.data().dueTaskReminders("DOC", morning), (std::vector<uint32_t>{5, 2, 7}));
    EXPECT_EQ(practice.data().dueTaskReminders("NURSE", morning), (std::vector<uint32_t>{4}));
    EXPECT_TRUE(practice.data().dueTaskReminders("NOBODY", morning).empty());
}

TEST(ScheduleEmployee, TheDefaultProviderWhenMarkedElseTheFirstMarkedElseNone) {
    LogonPractice practice;
    auto employees = practice.open(TableNo::Employee);
    // An empty Employee table yields no schedule employee.
    EXPECT_EQ(ScheduleEmployee(*employees, "DOC"), std::nullopt);

    // `scheduled` makes a fill that sets SCHEDULE on the row addEmployee appends.
    const auto scheduled = [](bool on) {
        return [on](db::Cursor& c) { ASSERT_TRUE(c.setBool("SCHEDULE", on).ok()); };
    };
    practice.addEmployee("ZED", LogonPractice::admin({}), scheduled(true));
    practice.addEmployee("DOC", LogonPractice::admin({}), scheduled(false));
    practice.addEmployee("BEN", LogonPractice::admin({}), scheduled(true));
    EXPECT_EQ(ScheduleEmployee(*employees, "ZED"), "ZED");
    // ZED was appended before BEN yet BEN is expected, so "first marked" follows code order. An
    // empty code falls back the same way.
    EXPECT_EQ(ScheduleEmployee(*employees, "DOC"), "BEN");
    EXPECT_EQ(ScheduleEmployee(*employees, ""), "BEN");
}

}  // namespace
