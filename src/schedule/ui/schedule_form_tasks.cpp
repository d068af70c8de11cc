// The day view's task pane: the employee's open tasks of the shown day.
#include "core/data/engine_failure.h"
#include "schedule/ui/schedule_form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/kit/spin_button.h"
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_rows.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/goto_date_form.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/schedule_calendar.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/tasks/task_rules.h"

namespace tolvenix::ui {

// Opens the task table once; later calls return true at once. The table is opened shared, ordered
// by the EMPLOYEE index, and filtered to open tasks. Any failure is reported and returns false
// with m_tasks still empty. The data source and model are made only once; if a cursor is opened
// again, the existing source is pointed at it.
bool TScheduleForm::openTasks() {
    if (m_tasks) return true;
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Task)).toStdString(),
                                   db::AccessMode::Shared);
    if (ReportFailure(opened)) return false;
    db::Status s = (*opened)->setIndex("EMPLOYEE");
    // Each step runs only while the previous status is good, so the filter is set only after the
    // index has been set.
    if (s) s = (*opened)->setFilter("DONE <> 'Y' .AND. PILOT_STAT <> 2");
    if (ReportFailure(s)) return false;
    m_tasks = std::move(*opened);
    // Every post from the pane or the detail window goes through taskBeforePost first.
    m_tasks->setBeforePost([this](db::Cursor& task) { return taskBeforePost(task); });
    // A task typed into the pane is the shown employee's, due on the shown day.
    m_tasks->setOnNewRecord([this](db::Cursor& task) {
        db::Status s = task.setString("EMPLOYEE", m_book.employee.toStdString());
        if (s) s = task.setDate("DATE", JulianOfYmd(m_book.date));
        if (s) s = task.setString("DONE", "N");
        if (s) s = task.setString("REMINDER", "N");
        if (s) s = task.setString("PRT_KEY", "C");
        if (s) s = task.setString("PRIORITY", "Medium");
        // The first setter that fails stops the chain, and its status goes to the status bar.
        Messages::statusError(s);
    });
    if (!m_taskSource) {
        m_taskSource = new DataSource(m_tasks.get(), this);
        m_taskModel = new CursorTableModel(m_taskSource, {{QStringLiteral("TASK"),
                                                           QStringLiteral("Tasks"), false}},
                                           this);
        m_taskGrid->setModel(m_taskModel);
        new GridLink(m_taskGrid, m_taskModel);
    } else {
        m_taskSource->setCursor(m_tasks.get());
    }
    // The range is applied on every open, so the pane shows the current employee and day.
    setTaskRange();
    return true;
}

// Limits the pane to index keys made of the employee padded or cut to 10 characters, followed by
// the day's digits. The high key adds 'Z', so it takes in every key that starts with that prefix.
// On the creation date, the low key is the bare employee, so all of that employee's earlier days
// show too.
void TScheduleForm::setTaskRange() {
    if (!m_tasks) return;
    // A task being typed is kept before the pane moves on (or dropped when it is refused).
    if (!postTask()) m_taskSource->cancel();
    // The employee's open tasks of the shown day; on the creation date the earlier ones too.
    const QString employee = m_book.employee.leftJustified(10, QLatin1Char(' '), true);
    const QString day = QString::number(m_book.date);
    const QString low = m_book.date == DateToYmd(m_creationDate) ? employee : employee + day;
    const db::Status ranged =
        m_tasks->setRange(db::IndexKey::text(low.toStdString()),
                          db::IndexKey::text((employee + day + QLatin1Char('Z')).toStdString()));
    const db::Status shown = m_taskSource ? m_taskSource->refresh() : db::Status();
    // A range failure is reported first; otherwise the refresh status is reported.
    Messages::statusError(ranged ? shown : ranged);
}

// Checks a task before it is stored. A failing check returns its status unchanged. A missing
// description refuses the post with NotFound and queues dropBlankTask, so the drop happens after
// the post has returned. An invalid employee or patient refuses the post with its message. A task
// that passes goes through ApplyTaskPostRules.
db::Status TScheduleForm::taskBeforePost(db::Cursor& task) {
    auto problem = CheckTask(m_files, task, true);
    if (!problem) return problem.status();
    switch (*problem) {
        case TaskProblem::MissingDescription:
            // Dropped without a word: the refused post is quiet (not found), and the task goes
            // once the post has returned.
            m_dropBlankTask = true;
            QMetaObject::invokeMethod(this, [this] { dropBlankTask(); }, Qt::QueuedConnection);
            return {db::ErrorKind::NotFound, kMissingTaskDescriptionMessage.toStdString()};
        case TaskProblem::InvalidEmployee:
            return {db::ErrorKind::Invalid, kTaskInvalidEmployeeMessage.toStdString()};
        case TaskProblem::InvalidPatient:
            return {db::ErrorKind::Invalid, kTaskInvalidPatientMessage.toStdString()};
        case TaskProblem::None:
            break;
    }
    return ApplyTaskPostRules(task);
}

bool TScheduleForm::postTask() {
    // A task typed into its open cell is in no edit yet: its text comes first.
    TakeOpenCell(*m_taskGrid);
    if (!m_tasks || m_tasks->state() == db::CursorState::Browse) return true;
    // If the post was refused for a blank description, the task is dropped here at once. That
    // clears the flag, so the queued call does nothing.
    if (db::Status s = m_taskSource->post(); !s) {
        if (m_dropBlankTask) {
            dropBlankTask();
            return true;
        }
        Messages::statusError(s);
        return false;
    }
    // After a good post the pane is refreshed, so the new task takes its place in index order.
    Messages::statusError(m_taskSource->refresh());
    return true;
}

void TScheduleForm::dropBlankTask() {
    // std::exchange clears the flag and tests it in one step, so the drop runs at most once per
    // refused post.
    if (!std::exchange(m_dropBlankTask, false) || !m_tasks) return;
    // A record that was in Edit already exists in the table, so after cancel it is deleted or
    // marked. A new insert needs only the cancel.
    const bool existing = m_tasks->state() == db::CursorState::Edit;
    m_taskSource->cancel();
    const db::Status dropped = existing ? DeleteOrMark(*m_tasks) : db::Status();
    const db::Status shown = m_taskSource->refresh();
    Messages::statusError(dropped ? shown : dropped);
}

// Returns true when it has used the event. Focus coming in shows the pane's status text and lets
// the grid handle the event as usual.
bool TScheduleForm::taskKey(QEvent* event) {
    if (event->type() == QEvent::FocusIn) {
        m_status->showMessage(m_book.readOnlyText() + kTaskGridText);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_tasks || !m_taskModel) return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    // Shift and keypad keys still count as plain, so a capital letter counts as typing.
    const bool plain = (key->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) == 0;
    const bool typing = plain && !key->text().isEmpty() && key->text().at(0).isPrint();
    const bool insert = key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier;
    const bool editKey = key->key() == Qt::Key_F2 && key->modifiers() == Qt::NoModifier;
    // Insert starts a new task; so do F2 and typing on an empty pane.
    if (!insert && !((editKey || typing) && m_taskModel->rowCount() == 0)) return false;
    if (!postTask()) return true;
    if (db::Status s = m_taskSource->append(); !s) {
        Messages::statusError(s);
        return true;
    }
    const QModelIndex row = m_taskModel->index(m_taskModel->rowCount() - 1, 0);
    m_taskGrid->setCurrentIndex(row);
    // For F2 or a typed key, false lets the grid's own edit triggers open the editor with that key
    // on the new row. Insert has no trigger, so its edit is opened here and the key is used up.
    if (!insert) return false;  // the grid opens its editor for the key
    m_taskGrid->edit(row);
    return true;
}

// Marks the current task done with no reminder. Reapplying the range then drops it from the pane,
// because the filter keeps only tasks not done.
void TScheduleForm::TaskCompleted() {
    if (!postTask() || !m_tasks || m_tasks->isEmpty()) return;
    db::Status s = m_tasks->edit();
    if (s) s = m_tasks->setString("DONE", "Y");
    if (s) s = m_tasks->setString("REMINDER", "N");
    if (s) s = m_tasks->post();
    if (!s) {
        // On any failure the edit is cancelled, leaving the stored task as it was.
        m_tasks->cancel();
        Messages::statusError(s);
    }
    setTaskRange();
}

void TScheduleForm::DeleteTask() {
    if (!postTask() || !m_tasks || m_tasks->isEmpty()) return;
    // Any answer but Yes, including Cancel, keeps the task.
    if (Messages::confirm(kDeleteTaskQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::statusError(s);
    setTaskRange();
}

void TScheduleForm::CutTask() {
    SaveData();
    if (!postTask() || !m_tasks || m_tasks->isEmpty()) return;
    // The clipboard is emptied even when the cut then stops at the day lock.
    m_book.EmptyClipboard();
    // The task leaves the pane only when it went into the clipboard.
    if (m_book.dayLocking && !m_book.dayHeld()) return;
    m_book.clipboard.clear();
    // The description is cut to 40 characters for the clipboard record.
    m_book.clipboard.record.desc = QString::fromStdString(m_tasks->asString("TASK")).left(40);
    m_book.clipboard.record.patient = QString::fromStdString(m_tasks->asString("PATIENT"));
    auto notes = m_tasks->memoText("NOTES");
    // Notes are copied only when present and not empty; otherwise the cleared clipboard has none.
    if (notes && !notes->empty()) m_book.clipboard.notes = QString::fromStdString(*notes);
    m_book.clipboard.valid = true;
    // The task is deleted only after its copy is in the clipboard.
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::statusError(s);
    setTaskRange();
}

void TScheduleForm::PasteTask() {
    SaveData();
    if (!m_tasks || !m_book.clipboard.valid || (m_book.dayLocking && !m_book.dayHeld()) ||
        !postTask())
        return;
    if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr) paste->close();
    // A new task of the pane: the shown employee and day, and the pane's rules on post.
    db::Status s = m_tasks->append();
    if (s) s = m_tasks->setString("TASK", m_book.clipboard.record.desc.toStdString());
    if (s) s = m_tasks->setString("PATIENT", m_book.clipboard.record.patient.toStdString());
    if (s && m_book.clipboard.notes)
        s = m_tasks->setMemoText("NOTES", m_book.clipboard.notes->toStdString());
    if (s) s = m_tasks->post();
    if (!s) {
        m_tasks->cancel();
        Messages::statusError(s);
    }
    setTaskRange();
}

void TScheduleForm::EditTaskDetail() {
    SaveData();
    // Opens the table if needed and saves any typed task, so the detail window works on a stored
    // record.
    if (!openTasks() || !postTask()) return;
    auto* detail = qobject_cast<TTaskDetailForm*>(ensure(TTaskDetailForm::FormNumber));
    std::unique_ptr<TTaskDetailForm> own;
    if (!detail) {
        own = std::make_unique<TTaskDetailForm>(m_files, this);
        detail = own.get();
    }
    // An empty pane starts a new task.
    detail->CallerCursor = m_tasks.get();
    detail->NewEmployee = m_book.employee;
    detail->NewDate = m_book.date;
    detail->EnsureWindow = m_seams.ensureForm;
    // The dialog runs only when FormSetup succeeds. The range is reapplied either way, so the pane
    // shows whatever was changed.
    if (detail->FormSetup()) detail->exec();
    setTaskRange();
}

}  // namespace tolvenix::ui
