/*
 * Tests the task rules and the task list query on the task table: typed priority text becomes a
 * name and a sort key, the post rules derive the reminder fields before a row is posted, and the
 * list query chooses and orders tasks by patient, employee, date and completion. It also tests the
 * check run before a save, which validates the description, employee and patient, copies the
 * patient's client onto the task, and reports a damaged index as a failure. The fixture tests
 * append a row, fill it, run the rules or check, then post or cancel it, in that order.
 */
#include "core/cdx_pages.h"
#include "schedule/tasks/task_list_query.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/views/view_fixture.h"

namespace tolvenix::test {
namespace {

// Only the first letter decides, in any case: "critical" gives Critical with key "A" and "LOW"
// gives Low with key "D". A first letter outside the four, as in "urgent", or empty text gives a
// blank priority with key "Z", which sorts after every named priority.
TEST(TaskRules, PriorityFromTheFirstLetter) {
    const std::pair<const char*, TaskPriority> cases[] = {
        {"critical", {"Critical", "A"}}, {"High", {"High", "B"}}, {"medium", {"Medium", "C"}},
        {"LOW", {"Low", "D"}},           {"urgent", {"", "Z"}},   {"", {"", "Z"}},
    };
    for (const auto& [typed, expected] : cases) {
        const TaskPriority p = NormalizePriority(QString::fromLatin1(typed));
        EXPECT_EQ(p.priority, expected.priority) << typed;
        EXPECT_EQ(p.key, expected.key) << typed;
    }
}

using TaskRulesTest = ViewTest;

// The reminder date is the due date less REMIND_DAY days: 12/20/2026 less 5 gives 20261215. A
// finished task, a task with no due date, or a reminder of "N" ends with REMINDER "N", no reminder
// date and a blank REMIND_DAY. The rules set PILOT_STAT to 1 in every case.
TEST_F(TaskRulesTest, ReminderDateAndFlags) {
    db::Cursor& task = m_files[TableNo::Task];
    struct Case {
        Values values;
        const char* reminder;
        int remindDate;  // YYYYMMDD, 0 empty
        const char* priority;
    } cases[] = {
        {{{"DATE", "12/20/2026"}, {"REMINDER", "Y"}, {"REMIND_DAY", "5"}, {"PRIORITY", "medium"}},
         "Y", 20261215, "Medium"},
        {{{"DATE", "12/20/2026"}, {"REMINDER", "Y"}, {"REMIND_DAY", "5"}, {"DONE", "Y"}}, "N", 0, ""},
        {{{"REMINDER", "Y"}, {"REMIND_DAY", "5"}}, "N", 0, ""},  // no due date to count from
        {{{"DATE", "12/20/2026"}, {"REMINDER", "N"}, {"REMIND_DAY", "5"}}, "N", 0, ""},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(task.append().ok());
        ASSERT_TRUE(setValues(task, c.values).ok());
        ASSERT_TRUE(task.setString("TASK", "Call").ok());
        // The rules fill the derived fields on the unposted row, so they must run after the typed
        // values are set and before post.
        ASSERT_TRUE(ApplyTaskPostRules(task).ok());
        ASSERT_TRUE(task.post().ok());
        EXPECT_EQ(task.asString("REMINDER"), c.reminder);
        EXPECT_EQ(YmdOfJulian(task.asDate("REMIND_DAT")), c.remindDate);
        EXPECT_EQ(task.asString("PRIORITY"), c.priority);
        EXPECT_EQ(task.asNumber("PILOT_STAT"), 1);
        if (c.remindDate == 0) {
            EXPECT_TRUE(task.isBlank("REMIND_DAY"));
        }
    }
}

}  // namespace
}  // namespace tolvenix::test

namespace tolvenix::test {
namespace {

using TaskListQueryTest = ViewTest;

// Dates sort first, with a blank date first, and tasks on the same date follow their priority
// keys. Done tasks appear only when completed is true, and the withdrawn row (PILOT_STAT 2) never
// appears. Patient and employee match in any case, and a date of 0 means any date. For example, on
// 1/5/2026 the order is B (A), C (B, if done tasks are included), E (C), then A (D).
TEST_F(TaskListQueryTest, ChoosesTheTasksAndTheirOrder) {
    db::Cursor& task = m_files[TableNo::Task];
    struct Row {
        const char* task;
        const char* patient;
        const char* employee;
        const char* date;
        const char* done;
        const char* priority;
        const char* pilot;
    } rows[] = {
        {"A low", "P1", "DR1", "1/5/2026", "N", "Low", "0"},
        {"B critical", "P1", "DR1", "1/5/2026", "N", "Critical", "0"},
        {"C done", "P1", "DR1", "1/5/2026", "Y", "High", "0"},
        {"D other day", "P1", "DR2", "1/6/2026", "N", "", "0"},
        {"E other patient", "P2", "DR1", "1/5/2026", "N", "Medium", "0"},
        {"F withdrawn", "P1", "DR1", "1/5/2026", "N", "", "2"},
        {"G no date", "", "DR2", "", "N", "", "0"},
    };
    for (const Row& r : rows) {
        ASSERT_TRUE(task.append().ok());
        ASSERT_TRUE(setValues(task, {{"TASK", r.task}, {"PATIENT", r.patient},
                                     {"EMPLOYEE", r.employee}, {"DATE", r.date}, {"DONE", r.done},
                                     {"PRIORITY", r.priority}})
                        .ok());
        ASSERT_TRUE(ApplyTaskPostRules(task).ok());
        // PILOT_STAT is set after the rules because the rules set it to 1, which would replace the
        // withdrawn row's 2.
        ASSERT_TRUE(task.setNumber("PILOT_STAT", QString::fromLatin1(r.pilot).toInt()).ok());
        ASSERT_TRUE(task.post().ok());
    }
    struct Case {
        const char* patient;
        const char* employee;
        int date;
        bool completed;
        QStringList listed;
    } cases[] = {
        {"", "", 0, false, {"G no date", "B critical", "E other patient", "A low", "D other day"}},
        {"", "", 20260105, false, {"B critical", "E other patient", "A low"}},
        {"", "", 20260105, true, {"B critical", "C done", "E other patient", "A low"}},
        {"p1", "", 0, false, {"B critical", "A low", "D other day"}},
        {"", "dr2", 0, false, {"G no date", "D other day"}},
        {"P1", "DR1", 20260105, false, {"B critical", "A low"}},
        {"P1", "DR1", 20260105, true, {"B critical", "C done", "A low"}},
        {"P1", "DR2", 0, false, {"D other day"}},
        {"P1", "DR1' .OR. .T. .OR. '", 0, false, {}},  // typed text is never an expression
    };
    for (const Case& c : cases) {
        const TaskListQuery q = BuildTaskListQuery(c.patient, c.employee, c.date, c.completed);
        // The built filter is printed when the query fails, to show which text was rejected.
        ASSERT_TRUE(ApplyTaskListQuery(task, q).ok()) << q.filter;
        QStringList listed;
        // The cursor is read from where the query left it up to eof, so the list holds the
        // matching rows in the query's order.
        for (db::Status s; !task.eof(); s = task.next())
            listed.append(QString::fromStdString(task.asString("TASK")));
        EXPECT_EQ(listed, c.listed) << c.patient << "/" << c.employee << "/" << c.date;
    }
}

// The cases show the order of the checks: a description of spaces only is missing, then the
// employee must be on file, then the patient. A task that passes gets the patient's CLIENT, here
// "C7". Each case cancels its row so the next one starts on a new append.
TEST_F(TaskListQueryTest, ChecksBeforePost) {
    ASSERT_TRUE(addRow(m_files[TableNo::Employee], {{"EMPLOYEE", "DR1"}}).ok());
    ASSERT_TRUE(addRow(m_files[TableNo::Patient], {{"CODE", "P1"}, {"CLIENT", "C7"},
                                                   {"CLIENTTYPE", "R"}}).ok());
    db::Cursor& task = m_files[TableNo::Task];
    const std::pair<Values, TaskProblem> cases[] = {
        {{{"TASK", "  "}}, TaskProblem::MissingDescription},
        {{{"TASK", "Call"}, {"EMPLOYEE", "NOBODY"}}, TaskProblem::InvalidEmployee},
        {{{"TASK", "Call"}, {"EMPLOYEE", "DR1"}, {"PATIENT", "P9"}}, TaskProblem::InvalidPatient},
        {{{"TASK", "Call"}, {"EMPLOYEE", "DR1"}, {"PATIENT", "P1"}}, TaskProblem::None},
    };
    for (const auto& [values, problem] : cases) {
        ASSERT_TRUE(task.append().ok());
        ASSERT_TRUE(setValues(task, values).ok());
        auto checked = CheckTask(m_files.files, task, true);
        ASSERT_TRUE(checked.ok()) << checked.status().message();
        EXPECT_EQ(*checked, problem);
        if (problem == TaskProblem::None) {
            EXPECT_EQ(task.asString("CLIENT"), "C7");
        }
        task.cancel();
    }
}

// A search of the employee or patient over a damaged index page is the check's failure (the
// save shows it and offers the repair), never "Invalid ... entered." for a code on file.
TEST_F(TaskListQueryTest, AFailedSearchIsTheChecksFailure) {
    const struct {
        int table;
        const char* field;
        const char* code;
        Values task;
    } cases[] = {
        {TableNo::Patient, "CODE", "P1", {{"TASK", "Call"}, {"PATIENT", "P1"}}},
        {TableNo::Employee, "EMPLOYEE", "DR1", {{"TASK", "Call"}, {"EMPLOYEE", "DR1"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        db::Cursor& rows = m_files[c.table];
        // The wanted code goes in first, and 150 filler codes follow.
        ASSERT_TRUE(addRow(rows, {{c.field, c.code}}).ok());
        // Codes before it, so that the tag has leaves below its root.
        for (int i = 0; i < 150; ++i)
            ASSERT_TRUE(addRow(rows, {{c.field, QStringLiteral("A%1").arg(i * 7919 % 1000, 7, 10,
                                                                           QLatin1Char('0'))}})
                            .ok());
        // The record number found here picks the index leaf to damage.
        ASSERT_TRUE(moveTo(rows, c.field, c.code));
        const uint32_t recno = rows.recordNumber();
        // All files are closed before the index is changed on disk and are reopened afterward, so
        // the check reads the damaged page.
        m_files.files.closeAll();
        DamageLeafHolding(m_files.path(c.table), c.field, recno);
        m_files.open();
        db::Cursor& task = m_files[TableNo::Task];
        ASSERT_TRUE(task.append().ok());
        ASSERT_TRUE(setValues(task, c.task).ok());
        auto checked = CheckTask(m_files.files, task, true);
        EXPECT_FALSE(checked.ok());
        // The failure names the damage rather than returning InvalidPatient or InvalidEmployee for
        // a code that is on file.
        EXPECT_NE(checked.status().message().find("damaged"), std::string::npos) << checked.status().message();
        task.cancel();
    }
}

}  // namespace
}  // namespace tolvenix::test
