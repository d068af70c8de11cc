#include "schedule/tasks/task_rules.h"
#include "schedule/views/view_fixture.h"

namespace tolvenix::test {
namespace {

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
        ASSERT_TRUE(ApplyTaskPostRules(task).ok());
        ASSERT_TRUE(task.post().ok());
        EXPECT_EQ(task.asString("REMINDER"), c.reminder);
        EXPECT_EQ(YmdOfJulian(task.asDate("REMIND_DAT")), c.remindDate);
        EXPECT_EQ(task.asString("PRIORITY"), c.priority);
        EXPECT_EQ(task.asNumber("PILOT_STAT"), 1);
        if (c.remindDate == 0) EXPECT_TRUE(task.isBlank("REMIND_DAY"));
    }
}

}  // namespace
}  // namespace tolvenix::test
