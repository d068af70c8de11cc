// The day view's task pane: the employee's open tasks of the shown day.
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

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/maintenance/practice_selection.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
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
#include "schedule/day_list_report.h"

namespace tolvenix::ui {

void TScheduleForm::openTasks() {
    if (m_tasks) return;
    auto opened = db::Cursor::open(QFile::encodeName(AssignTableFile(m_files, TableNo::Task)).toStdString(),
                                   db::AccessMode::Shared);
    if (!opened) return;
    m_tasks = std::move(*opened);
    (void)m_tasks->setIndex("EMPLOYEE");
    (void)m_tasks->setFilter("DONE <> 'Y' .AND. PILOT_STAT <> 2");
    if (!m_taskSource) {
        m_taskSource = new DataSource(m_tasks.get(), this);
        m_taskModel = new CursorTableModel(m_taskSource, {{QStringLiteral("TASK"),
                                                           QStringLiteral("Tasks"), true}},
                                           this);
        m_taskModel->setReadOnly(true);
        m_taskGrid->setModel(m_taskModel);
    } else {
        m_taskSource->setCursor(m_tasks.get());
    }
    setTaskRange();
}

void TScheduleForm::setTaskRange() {
    if (!m_tasks) return;
    // The employee's open tasks of the shown day; on the creation date the earlier ones too.
    const QString employee = m_book.employee.leftJustified(10, QLatin1Char(' '), true);
    const QString day = QString::number(m_book.date);
    const QString low = m_book.date == DateToYmd(m_creationDate) ? employee : employee + day;
    (void)m_tasks->setRange(db::IndexKey::text(low.toStdString()),
                            db::IndexKey::text((employee + day + QLatin1Char('Z')).toStdString()));
    if (m_taskSource) m_taskSource->refresh();
}

void TScheduleForm::TaskCompleted() {
    if (!m_tasks || m_tasks->isEmpty()) return;
    db::Status s = m_tasks->edit();
    if (s) s = m_tasks->setString("DONE", "Y");
    if (s) s = m_tasks->setString("REMINDER", "N");
    if (s) s = m_tasks->post();
    if (!s) {
        m_tasks->cancel();
        Messages::error(QString::fromStdString(s.message()));
    }
    setTaskRange();
}

void TScheduleForm::DeleteTask() {
    if (!m_tasks || m_tasks->isEmpty()) return;
    if (Messages::confirm(kDeleteTaskQuestion, MessageButtons::YesNoCancel) != MessageAnswer::Yes)
        return;
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::error(QString::fromStdString(s.message()));
    setTaskRange();
}

void TScheduleForm::CutTask() {
    SaveData();
    if (!m_tasks || m_tasks->isEmpty()) return;
    m_book.EmptyClipboard();
    // The task leaves the pane only when it went into the clipboard.
    if (m_book.dayLocking && !m_book.dayHeld()) return;
    m_book.clipboard.clear();
    m_book.clipboard.record.desc = QString::fromStdString(m_tasks->asString("TASK")).left(40);
    m_book.clipboard.record.patient = QString::fromStdString(m_tasks->asString("PATIENT"));
    auto notes = m_tasks->memoText("NOTES");
    if (notes && !notes->empty()) m_book.clipboard.notes = QString::fromStdString(*notes);
    m_book.clipboard.valid = true;
    if (db::Status s = DeleteOrMark(*m_tasks); !s) Messages::error(QString::fromStdString(s.message()));
    setTaskRange();
}

void TScheduleForm::PasteTask() {
    SaveData();
    if (!m_tasks || !m_book.clipboard.valid || (m_book.dayLocking && !m_book.dayHeld())) return;
    if (QWidget* paste = m_seams.existingForm ? m_seams.existingForm(88) : nullptr) paste->close();
    db::Status s = m_tasks->append();
    if (s) s = m_tasks->setString("EMPLOYEE", m_book.employee.toStdString());
    if (s) s = m_tasks->setDate("DATE", JulianOfYmd(m_book.date));
    if (s) s = m_tasks->setString("DONE", "N");
    if (s) s = m_tasks->setString("REMINDER", "N");
    if (s) s = m_tasks->setString("PRIORITY", "Medium");
    if (s) s = m_tasks->setString("TASK", m_book.clipboard.record.desc.toStdString());
    if (s) s = m_tasks->setString("PATIENT", m_book.clipboard.record.patient.toStdString());
    if (s && m_book.clipboard.notes)
        s = m_tasks->setMemoText("NOTES", m_book.clipboard.notes->toStdString());
    if (s) s = ApplyTaskPostRules(*m_tasks);
    if (s) s = m_tasks->post();
    if (!s) {
        m_tasks->cancel();
        Messages::error(QString::fromStdString(s.message()));
    }
    setTaskRange();
}

void TScheduleForm::EditTaskDetail() {
    SaveData();
    openTasks();
    if (!m_tasks) return;
    auto* detail = qobject_cast<TTaskDetailForm*>(ensure(TTaskDetailForm::FormNumber));
    std::unique_ptr<TTaskDetailForm> own;
    if (!detail) {
        own = std::make_unique<TTaskDetailForm>(m_files, this);
        detail = own.get();
    }
    // An empty pane starts a new task.
    detail->CallerCursor = m_tasks.get();
    detail->EnsureWindow = m_seams.ensureForm;
    if (detail->FormSetup()) detail->exec();
    setTaskRange();
}

}  // namespace tolvenix::ui
