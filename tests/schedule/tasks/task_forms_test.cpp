// The task list, detail and reminder windows.
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QSpinBox>
#include <QTableView>
#include <QTest>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/security/session.h"
#include "core/test_app.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/auto_fill.h"
#include "patients/next_list_choice.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/schedule_form_fixture.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/ui/tasks/task_form.h"
#include "schedule/ui/tasks/task_grid_delegate.h"
#include "schedule/ui/tasks/task_remind_form.h"

namespace tolvenix::test {
namespace {

// Adds a default provider DR1 to the schedule form fixture, plus patient P1, whose responsible
// party is client C1 of type R. Also opens a Task cursor of the test's own, used to seed tasks and
// to read back what the windows post through theirs.
class TaskFormsTest : public ScheduleFormTest {
protected:
    void SetUp() override {
        ScheduleFormTest::SetUp();
        // The detail and list windows start with this provider, DR1 in the checks below.
        SetDefaultProvider(QStringLiteral("DR1"));
        ASSERT_TRUE(addRow(*m_files->Patient, {{"CODE", "P1"}, {"CLIENT", "C1"},
                                               {"CLIENTTYPE", "R"}}).ok());
        // The data module keeps no Task cursor open: each window opens its own.
        auto opened = OpenTaskCursor(*m_files);
        ASSERT_TRUE(opened.ok());
        m_task = std::move(*opened);
    }
    // Releases the test's cursor before the base fixture tears down, and clears the default
    // provider so it does not carry into later tests.
    void TearDown() override {
        m_task.reset();
        SetDefaultProvider(QString());
        ScheduleFormTest::TearDown();
    }
    // Seeds a task the way a window posts one: post rules run before post and fill derived fields
    // such as PRT_KEY. EXPECT is used rather than ASSERT because ASSERT cannot return from a
    // function that returns a value. Returns the new record number.
    uint32_t addTask(Values values) {
        db::Cursor& task = *m_task;
        EXPECT_TRUE(task.append().ok());
        EXPECT_TRUE(setValues(task, values).ok());
        EXPECT_TRUE(ApplyTaskPostRules(task).ok());
        EXPECT_TRUE(task.post().ok());
        return task.recordNumber();
    }
    // Collects column 2 of every listed row, the task descriptions, in the order shown.
    QStringList listed(ui::TTaskForm& list) {
        QStringList tasks;
        for (int r = 0; r < list.model()->rowCount(); ++r)
            tasks.append(list.model()->data(list.model()->index(r, 2)).toString());
        return tasks;
    }

    std::unique_ptr<db::Cursor> m_task;
};

// A new task starts with the default provider and the book's day. Save refuses an empty
// description and then an unknown provider, each with its own message. High priority posts PRT_KEY
// B, the patient's client C1 is copied in, and a reminder 5 days before Dec 20 falls on Dec 15.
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
    // The form posted through its own cursor, so this one is refreshed before seeking the saved
    // record.
    ASSERT_TRUE(task.refresh().ok());
    ASSERT_TRUE(task.goTo(detail.savedRecord()).ok());
    EXPECT_EQ(task.asString("TASK"), "Call the lab");
    EXPECT_EQ(task.asString("PRT_KEY"), "B");
    EXPECT_EQ(task.asString("CLIENT"), "C1");
    EXPECT_EQ(YmdOfJulian(task.asDate("REMIND_DAT")), 20261215);
    EXPECT_EQ(*task.memoText("NOTES"), "Crown for Smith");

    // The caller's task, edited and completed: its reminder goes off.
    detail.CallerCursor = &task;
    // With CallerCursor set, FormSetup loads that task instead of starting a new one.
    ASSERT_TRUE(detail.FormSetup());
    EXPECT_EQ(detail.descEdit()->text(), "Call the lab");
    EXPECT_EQ(detail.priorityBox()->currentText(), "High");
    detail.completedBox()->setChecked(true);
    ASSERT_TRUE(detail.Save());
    ASSERT_TRUE(task.goTo(detail.savedRecord()).ok());
    EXPECT_EQ(task.asString("DONE"), "Y");
    EXPECT_EQ(task.asString("REMINDER"), "N");
}

// F5 in the provider edit opens the employee list, which ChooseInNextList answers with DR1 sorted
// by code. The choice lands in the edit, and focus moves on to the patient edit. Typing "p" in the
// patient edit shows a proposal, which is taken when focus leaves the edit.
TEST_F(TaskFormsTest, DetailProviderAndPatientTakeTheListsAndTheHint) {
    ui::TTaskDetailForm detail(*m_files);
    ASSERT_TRUE(detail.FormSetup());
    detail.show();
    QApplication::setActiveWindow(&detail);
    detail.providerEdit()->clear();
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR1"), int(EmployeeListSort::Code));
    QTest::keyClick(detail.providerEdit(), Qt::Key_F5);
    EXPECT_EQ(detail.providerEdit()->text(), "DR1");
    EXPECT_EQ(detail.focusWidget(), detail.patientEdit());

    QApplication::setActiveWindow(&detail);  // back from the list
    detail.patientEdit()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(detail.patientEdit(), "p");
    EXPECT_TRUE(detail.hint()->isVisible());
    detail.descEdit()->setFocus();  // leaving the edit takes the proposal
    QApplication::processEvents();
    EXPECT_EQ(detail.patientEdit()->text(), "P1");
    detail.CancelClick();
}

// The list starts filtered to the default provider's open tasks, earliest due date first, so DR2's
// task and the completed one are left out. Completing the first row and re-reading with SetData
// drops it. Ticking Show completed brings back both done tasks in date order. Reset clears the
// provider filter and hides completed tasks again, leaving DR2's task and the one still open.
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

    // Row 0 is Call lab, the earliest due.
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

// ShowTaskReminder opens the reminder window for the given record and fills its labels from that
// task.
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

// Leaving the patient edit takes the proposal and hides the hint. After a list choice, focus moves
// to the next filter edit: the date edit after the provider, and the provider edit after the
// patient. The patient list button is found by its tooltip.
TEST_F(TaskFormsTest, ListFilterEditsTakeTheHintAndTheLists) {
    ui::TTaskForm list(*m_files, {});
    list.FormSetup();
    QApplication::setActiveWindow(&list);
    list.patientEdit()->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(list.patientEdit(), "p");
    EXPECT_TRUE(list.hint()->isVisible());
    list.employeeEdit()->setFocus();  // leaving the edit takes the proposal
    QApplication::processEvents();
    EXPECT_FALSE(list.hint()->isVisible());
    EXPECT_EQ(list.patientEdit()->text(), "P1");

    list.employeeEdit()->clear();
    ChooseInNextList<ui::TEmployeeList>(QStringLiteral("DR1"), int(EmployeeListSort::Code));
    QTest::keyClick(list.employeeEdit(), Qt::Key_F5);
    EXPECT_EQ(list.employeeEdit()->text(), "DR1");
    EXPECT_EQ(list.focusWidget(), list.dateEdit());

    QPushButton* patients = nullptr;
    for (QPushButton* b : list.findChildren<QPushButton*>())
        if (b->toolTip() == QLatin1String("List all matters for client [F5]")) patients = b;
    ASSERT_NE(patients, nullptr);
    list.patientEdit()->clear();
    ChooseInNextList<ui::TPatientList>(QStringLiteral("P1"), int(PatientListSort::Code));
    patients->click();
    EXPECT_EQ(list.patientEdit()->text(), "P1");
    EXPECT_EQ(list.focusWidget(), list.employeeEdit());
}

TEST_F(TaskFormsTest, ListGridTakesTheListsTheHintAndTheDateKeys) {
    // A second employee for the provider cell to propose.
    ASSERT_TRUE(addRow(*m_files->Employee, {{"EMPLOYEE", "DR2"}, {"FIRSTNAME", "Bob"}, {"LASTNAME", "Brown"}})
                    .ok());
    const uint32_t recno =
        addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"DONE", "N"}});
    ui::TTaskForm list(*m_files, {});
    list.FormSetup();
    QApplication::setActiveWindow(&list);
    QTableView* grid = list.grid();
    // The list's own cursor, read here before anything is posted.
    db::Cursor& task = *list.table();

    // F5 in the patient column: the patient and its responsible party go into the task.
    grid->setCurrentIndex(list.model()->index(0, ui::TaskPatient));
    ChooseInNextList<ui::TPatientList>(QStringLiteral("P1"), int(PatientListSort::Code));
    QTest::keyClick(grid, Qt::Key_F5);
    EXPECT_EQ(task.asString("PATIENT"), "P1");
    EXPECT_EQ(task.asString("CLIENT"), "C1");
    EXPECT_EQ(task.asString("CLIENTTYPE"), "R");

    // Shift+Up and "+" a day later, Shift+Down and "-" a day earlier.
    grid->setCurrentIndex(list.model()->index(0, ui::TaskDate));
    // Two steps forward take Jan 5 to Jan 7, and two steps back return it to Jan 5.
    QTest::keyClick(grid, Qt::Key_Up, Qt::ShiftModifier);
    QTest::keyClick(grid, '+');
    EXPECT_EQ(YmdOfJulian(task.asDate("DATE")), 20260107);
    QTest::keyClick(grid, '-');
    QTest::keyClick(grid, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(YmdOfJulian(task.asDate("DATE")), 20260105);
    // The same keys in the cell's editor move the date instead of being typed.
    const QModelIndex due = list.model()->index(0, ui::TaskDate);
    grid->edit(due);
    auto* dateEditor = grid->viewport()->findChild<ui::DateEdit*>();
    ASSERT_NE(dateEditor, nullptr);  // the due date is typed into the date mask
    EXPECT_FALSE(dateEditor->inputMask().isEmpty());
    EXPECT_EQ(dateEditor->dateText(), " 1/ 5/2026");
    // In the editor, '+' commits the moved date at once, from Jan 5 to Jan 6.
    QTest::keyClick(dateEditor, '+');
    QApplication::processEvents();
    EXPECT_EQ(YmdOfJulian(task.asDate("DATE")), 20260106);
    // Deleting it now means it is gone before later editors are looked up on the viewport.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    // Back to Jan 5.
    QTest::keyClick(grid, '-');

    // Typing in the provider column proposes an employee, taken when the cell is left.
    const QModelIndex provider = list.model()->index(0, ui::TaskProvider);
    grid->setCurrentIndex(provider);
    grid->edit(provider);
    auto* editor = grid->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setFocus();
    QApplication::processEvents();
    // The editor upper-cases what is typed.
    QTest::keyClicks(editor, "dr2");
    EXPECT_EQ(editor->text(), "DR2");
    EXPECT_TRUE(list.hint()->isVisible());
    // Committing the editor hides the hint and sets EMPLOYEE. SetData then posts, and the test's
    // cursor sees both the patient change and the provider change.
    grid->itemDelegate()->setModelData(editor, list.model(), provider);
    EXPECT_FALSE(list.hint()->isVisible());
    EXPECT_EQ(task.asString("EMPLOYEE"), "DR2");
    list.SetData();
    ASSERT_TRUE(m_task->refresh().ok());
    ASSERT_TRUE(m_task->goTo(recno).ok());
    EXPECT_EQ(m_task->asString("PATIENT"), "P1");
    EXPECT_EQ(m_task->asString("EMPLOYEE"), "DR2");
}

// The Done column is headed by the check mark U+2713 rather than text. A due date typed into the
// cell's date editor and committed reaches the file once SetData posts.
TEST_F(TaskFormsTest, ListTypesADueDateAndTitlesTheCompletedColumnWithItsMark) {
    const uint32_t recno =
        addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"DONE", "N"}});
    ui::TTaskForm list(*m_files, {});
    list.FormSetup();
    EXPECT_EQ(list.model()->headerData(ui::TaskDone, Qt::Horizontal, Qt::DisplayRole).toString(),
              QString(QChar(0x2713)));
    const QModelIndex due = list.model()->index(0, ui::TaskDate);
    list.grid()->setCurrentIndex(due);
    list.grid()->edit(due);
    auto* editor = list.grid()->viewport()->findChild<ui::DateEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setDateText(QStringLiteral("1/20/2026"));
    list.grid()->itemDelegate()->setModelData(editor, list.model(), due);
    list.SetData();
    ASSERT_TRUE(m_task->refresh().ok());
    ASSERT_TRUE(m_task->goTo(recno).ok());
    EXPECT_EQ(YmdOfJulian(m_task->asDate("DATE")), 20260120);
}

// A description still being typed into its cell is kept by the roads that post the task
// without leaving the cell: Insert, which starts another task, and the window's close.
TEST_F(TaskFormsTest, ListKeepsTheTaskTypedIntoItsOpenCell) {
    const uint32_t recno =
        addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"DONE", "N"}});
    // Each pass opens a fresh list on the same task and types a different text, so the second pass
    // cannot succeed on the first pass's value.
    for (const bool insert : {true, false}) {
        SCOPED_TRACE(insert ? "Insert" : "close");
        const QString typed = insert ? QStringLiteral("Call the lab") : QStringLiteral("Ring lab");
        ui::TTaskForm list(*m_files, {});
        list.FormSetup();
        list.show();
        QApplication::setActiveWindow(&list);
        QTableView* grid = list.grid();
        const QModelIndex description = list.model()->index(0, ui::TaskText);
        grid->setCurrentIndex(description);
        grid->edit(description);
        // The open editor is the cell's index widget.
        auto* editor = qobject_cast<QLineEdit*>(grid->indexWidget(description));
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        // Selecting all makes the typed text replace the stored description.
        editor->selectAll();
        QTest::keyClicks(editor, typed);
        if (insert)
            QTest::keyClick(editor, Qt::Key_Insert);
        else
            EXPECT_TRUE(list.close());
        ASSERT_TRUE(m_task->refresh().ok());
        ASSERT_TRUE(m_task->goTo(recno).ok());
        EXPECT_EQ(QString::fromStdString(m_task->asString("TASK")).trimmed(), typed);
    }
}

TEST_F(TaskFormsTest, TasksAreTypedIntoTheDayViewsPane) {
    setUp(20260107);  // not the day the book was made: the pane shows that day's tasks only
    showActive();
    QTableView* pane = form().taskGrid();
    // Entered from the day grid: the read the grid queued when it was left keeps the pane's text.
    form().grid()->setFocus();
    QCoreApplication::processEvents();
    pane->setFocus();
    QCoreApplication::processEvents();
    // Entering the pane shows its help text in the status bar.
    EXPECT_EQ(form().statusBar()->currentMessage(), ui::kTaskGridText);
    ASSERT_EQ(pane->model()->rowCount(), 0);
    // Moves focus back to the day grid, after which the pane's row is found posted on file.
    const auto leavePane = [this] {
        form().grid()->setFocus();
        QCoreApplication::processEvents();
    };
    // Typing on the empty pane starts a task of the shown employee and day.
    QWidget* editor = typeInto(pane, QStringLiteral("Call the lab"));
    ASSERT_NE(editor, nullptr);
    QTest::keyClick(editor, Qt::Key_Return);
    leavePane();
    db::Cursor& task = *m_task;
    ASSERT_TRUE(task.refresh().ok());
    ASSERT_TRUE(moveTo(task, "TASK", "Call the lab"));
    EXPECT_EQ(task.asString("EMPLOYEE"), "DR1");
    EXPECT_EQ(YmdOfJulian(task.asDate("DATE")), 20260107);
    EXPECT_EQ(task.asString("PRIORITY"), "Medium");
    EXPECT_EQ(task.asString("PRT_KEY"), "C");
    EXPECT_EQ(task.asString("DONE"), "N");
    EXPECT_EQ(pane->model()->rowCount(), 1);

    // Insert starts another.
    pane->setFocus();
    // Insert from the pane opens an editor on a new row, and that editor takes focus.
    QTest::keyClick(pane, Qt::Key_Insert);
    editor = QApplication::focusWidget();
    ASSERT_NE(editor, pane);
    QTest::keyClicks(editor, QStringLiteral("Order gloves"));
    QTest::keyClick(editor, Qt::Key_Return);
    leavePane();
    ASSERT_TRUE(task.refresh().ok());
    EXPECT_TRUE(moveTo(task, "TASK", "Order gloves"));
    EXPECT_EQ(pane->model()->rowCount(), 2);

    // F2 edits the current task in place.
    pane->setFocus();
    pane->setCurrentIndex(pane->model()->index(0, 0));
    const QString first = pane->model()->index(0, 0).data().toString().trimmed();
    // F2 opens the current row's editor; End keeps the existing text so the typing is appended.
    QTest::keyClick(pane, Qt::Key_F2);
    editor = QApplication::focusWidget();
    ASSERT_NE(editor, pane);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" today"));
    QTest::keyClick(editor, Qt::Key_Return);
    leavePane();
    ASSERT_TRUE(task.refresh().ok());
    EXPECT_TRUE(moveTo(task, "TASK", (first + QStringLiteral(" today")).toStdString()));
    EXPECT_EQ(pane->model()->rowCount(), 2);
}

// A task's text still being typed in the day view's pane is kept when Insert starts another.
TEST_F(TaskFormsTest, InsertInThePaneKeepsTheTaskTypedIntoItsOpenCell) {
    const uint32_t recno =
        addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/7/2026"}, {"DONE", "N"}});
    setUp(20260107);
    showActive();
    QTableView* pane = form().taskGrid();
    ASSERT_EQ(pane->model()->rowCount(), 1);
    pane->setFocus();
    pane->setCurrentIndex(pane->model()->index(0, 0));
    QTest::keyClick(pane, Qt::Key_F2);
    QWidget* editor = QApplication::focusWidget();
    ASSERT_NE(editor, pane);
    QTest::keyClick(editor, Qt::Key_End);
    QTest::keyClicks(editor, QStringLiteral(" today"));
    // Insert inside the editor posts the first task's edited text before opening the new row.
    QTest::keyClick(editor, Qt::Key_Insert);
    ASSERT_TRUE(m_task->refresh().ok());
    ASSERT_TRUE(m_task->goTo(recno).ok());
    EXPECT_EQ(QString::fromStdString(m_task->asString("TASK")).trimmed(), "Call lab today");
    // The new task is left untyped: leaving the pane drops it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    form().grid()->setFocus();
    QCoreApplication::processEvents();
    // Only the original task remains.
    EXPECT_EQ(pane->model()->rowCount(), 1);
}

// With no task in the pane, the detail window opens with the shown employee and the shown day, Jan
// 7, rather than the book's first day. The saved task then appears in the pane.
TEST_F(TaskFormsTest, EditTaskDetailOnAnEmptyPaneFilesTheTaskOnTheShownDay) {
    setUp(20260107);
    onNextModal<ui::TTaskDetailForm>([](ui::TTaskDetailForm* d) {
        EXPECT_EQ(d->providerEdit()->text(), "DR1");
        EXPECT_EQ(d->dateEdit()->dateText(), " 1/ 7/2026");
        d->descEdit()->setText(QStringLiteral("Confirm order"));
        ASSERT_TRUE(d->Save());
        d->accept();
    });
    form().EditTaskDetail();
    EXPECT_EQ(form().taskGrid()->model()->rowCount(), 1);
    ASSERT_TRUE(m_task->refresh().ok());
    ASSERT_TRUE(moveTo(*m_task, "TASK", "Confirm order"));
    EXPECT_EQ(YmdOfJulian(m_task->asDate("DATE")), 20260107);
}

// Clearing a posted task's description and moving to another row deletes that task. A new task
// left blank is dropped by SetData. Neither case shows a message.
TEST_F(TaskFormsTest, ListDropsATaskLeftWithoutADescription) {
    addTask({{"TASK", "Order gloves"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/6/2026"}, {"DONE", "N"}});
    addTask({{"TASK", "Call lab"}, {"EMPLOYEE", "DR1"}, {"DATE", "1/5/2026"}, {"DONE", "N"}});
    ui::TTaskForm list(*m_files, {});
    list.FormSetup();
    // Cleared so the check below sees only messages from these steps.
    m_messages.clear();
    ASSERT_EQ(listed(list), (QStringList{"Call lab", "Order gloves"}));
    // A task on file whose description is cleared is deleted when the row is left.
    ASSERT_TRUE(list.model()->setData(list.model()->index(0, ui::TaskText), QString()));
    list.grid()->setCurrentIndex(list.model()->index(1, ui::TaskText));
    QApplication::processEvents();
    EXPECT_EQ(listed(list), QStringList{"Order gloves"});
    // A new task left blank is dropped.
    list.NewTask();
    list.SetData();
    EXPECT_EQ(listed(list), QStringList{"Order gloves"});
    EXPECT_TRUE(m_messages.shown().isEmpty());
    ASSERT_TRUE(m_task->refresh().ok());
    int onFile = 0;
    // Counts records on file, stopping on a failed move, end of file or an empty table; only Order
    // gloves should remain.
    for (db::Status s = m_task->first(); s && !m_task->eof() && !m_task->isEmpty(); s = m_task->next()) ++onFile;
    EXPECT_EQ(onFile, 1);
}

}  // namespace
}  // namespace tolvenix::test
