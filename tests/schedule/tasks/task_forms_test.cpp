// The task list, detail and reminder windows.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/security/session.h"
#include "core/test_app.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/date_edit.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/schedule_form_fixture.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/ui/tasks/task_form.h"
#include "schedule/ui/tasks/task_remind_form.h"

namespace tolvenix::test {
namespace {

class TaskFormsTest : public ScheduleFormTest {
protected:
    void SetUp() override {
        ScheduleFormTest::SetUp();
        SetDefaultProvider(QStringLiteral("DR1"));
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "P1"}, {"CLIENT", "C1"},
                                               {"CLIENTTYPE", "R"}}).ok());
        // The data module keeps no Task cursor open: each window opens its own.
        auto opened = OpenTaskCursor(*m_files);
        ASSERT_TRUE(opened.ok());
        m_task = std::move(*opened);
    }
    void TearDown() override {
        m_task.reset();
        SetDefaultProvider(QString());
        ScheduleFormTest::TearDown();
    }
    uint32_t addTask(Values values) {
        db::Cursor& task = *m_task;
        EXPECT_TRUE(task.append().ok());
        EXPECT_TRUE(setValues(task, values).ok());
        EXPECT_TRUE(ApplyTaskPostRules(task).ok());
        EXPECT_TRUE(task.post().ok());
        return task.recordNumber();
    }
    QStringList listed(ui::TTaskForm& list) {
        QStringList tasks;
        for (int r = 0; r < list.model()->rowCount(); ++r)
            tasks.append(list.model()->data(list.model()->index(r, 2)).toString());
        return tasks;
    }

    std::unique_ptr<db::Cursor> m_task;
};

TEST_F(TaskFormsTest, DetailStartsANewTaskAndChecksItBeforePosting) {
    ui::TTaskDetailForm detail(*m_files);
    ASSERT_TRUE(detail.FormSetup());
    EXPECT_EQ(detail.windowTitle(), ui::kTaskDetailCaption);
    EXPECT_EQ(detail.providerEdit()->text(), "DR1");
    EXPECT_EQ(detail.dateEdit()->dateText().trimmed(), "1/ 5/2026");
    EXPECT_FALSE(detail.Save());
    EXPECT_EQ(m_messages.lastText(), kMissingTaskDescriptionMessage);
    detail.descEdit()->setText(QStringLiteral("Call the lab"));
    detail.providerEdit()->setText(QStringLiteral("NOBODY"));
    EXPECT_FALSE(detail.Save());
    EXPECT_EQ(m_messages.lastText(), kTaskInvalidEmployeeMessage);
    detail.providerEdit()->setText(QStringLiteral("DR1"));
    detail.patientEdit()->setText(QStringLiteral("P1"));
    detail.priorityBox()->setCurrentText(QStringLiteral("High"));
    detail.dateEdit()->setDateText(QStringLiteral("12/20/2026"));
    detail.reminderBox()->setChecked(true);
    detail.remindDaysBox()->setValue(5);
    detail.notesEdit()->setPlainText(QStringLiteral("Crown for Smith"));
    ASSERT_TRUE(detail.Save());
    db::Cursor& task = *m_task;
    ASSERT_TRUE(task.refresh().ok());
    ASSERT_TRUE(task.goTo(detail.savedRecord()).ok());
    EXPECT_EQ(task.asString("TASK"), "Call the lab");
    EXPECT_EQ(task.asString("PRT_KEY"), "B");
    EXPECT_EQ(task.asString("CLIENT"), "C1");
    EXPECT_EQ(YmdOfJulian(task.asDate("REMIND_DAT")), 20261215);
    EXPECT_EQ(*task.memoText("NOTES"), "Crown for Smith");

    // The caller's task, edited and completed: its reminder goes off.
    detail.CallerCursor = &task;
    ASSERT_TRUE(detail.FormSetup());
    EXPECT_EQ(detail.descEdit()->text(), "Call the lab");
    EXPECT_EQ(detail.priorityBox()->currentText(), "High");
    detail.completedBox()->setChecked(true);
    ASSERT_TRUE(detail.Save());
    ASSERT_TRUE(task.goTo(detail.savedRecord()).ok());
    EXPECT_EQ(task.asString("DONE"), "Y");
    EXPECT_EQ(task.asString("REMINDER"), "N");
}

TEST_F(TaskFormsTest, ListShowsOpenTasksAndTogglesCompletion) {
    addTask({{"TASK", "Order gloves"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/6/2026"}, {"DONE", "N"}});
    addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"DONE", "N"},
             {"PRIORITY", "critical"}});
    addTask({{"TASK", "Old"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/2/2026"}, {"DONE", "Y"}});
    addTask({{"TASK", "Someone else"}, {"EMPLOYEE", "DR2"}, {"DATE", "1/5/2026"}, {"DONE", "N"}});
    ui::TTaskForm list(*m_files, {});
    list.FormSetup();
    EXPECT_EQ(list.windowTitle(), ui::kTaskListCaption);
    EXPECT_EQ(list.employeeEdit()->text(), "DR1");
    EXPECT_EQ(listed(list), (QStringList{"Call lab", "Order gloves"}));

    list.grid()->setCurrentIndex(list.model()->index(0, 2));
    list.CompletedClick();
    list.SetData();
    EXPECT_EQ(listed(list), QStringList{"Order gloves"});
    list.showCompleted()->setChecked(true);
    list.SetData();
    EXPECT_EQ(listed(list), (QStringList{"Old", "Call lab", "Order gloves"}));

    list.ResetClick();
    EXPECT_TRUE(list.employeeEdit()->text().isEmpty());
    EXPECT_EQ(listed(list), (QStringList{"Someone else", "Order gloves"}));
}

TEST_F(TaskFormsTest, ReminderShowsTheTask) {
    const uint32_t recno = addTask({{"TASK", "Recall Smith"}, {"EMPLOYEE", "DR1"},
                                    {"DATE", "1/9/2026"}, {"PATIENT", "P1"}, {"DONE", "N"}});
    QStringList shown;
    onNextModal<ui::TTaskRemindForm>([&](ui::TTaskRemindForm* r) {
        EXPECT_EQ(r->windowTitle(), ui::kTaskReminderCaption);
        shown = {r->descriptionText()->text(), r->providerText()->text(),
                 r->dueDateText()->text(), r->patientText()->text()};
        r->accept();
    });
    ui::ShowTaskReminder(*m_files, {}, recno, nullptr);
    EXPECT_EQ(shown, (QStringList{"Recall Smith", "DR1", "1/9/2026", "P1"}));
}

}  // namespace
}  // namespace tolvenix::test
