/*
 * A task list window: filter edits for patient, employee, due date and completed tasks drive a
 * query on the window's own task cursor, which a DataSource and a CursorTableModel show in a grid
 * where tasks are edited in place. open creates the cursor once and hooks defaults for new rows,
 * taken from the filters, and a check that runs before each post. SetData rebuilds the list, but
 * only after any pending edit has been posted. Buttons and grid keys toggle completion, add or
 * delete tasks, step due dates or fill codes from pick lists, and Detail hands the current record
 * to the task detail dialog. A post that fails keeps the window from closing.
 */
#include "schedule/ui/tasks/task_form.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/links/grid_link.h"
#include "core/ui/kit/open_cell.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/tasks/task_list_query.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/ui/tasks/task_grid_delegate.h"

namespace tolvenix::ui {

namespace {

// The completed column: a check mark for a done task instead of its letter.
class DoneDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        // A stored "Y" is drawn as a centred check mark; any other value, including an empty one,
        // is drawn as an empty cell.
        option->text = index.data().toString() == QLatin1String("Y") ? QString(QChar(0x2713)) : QString();
        option->displayAlignment = Qt::AlignCenter;
    }
};

}  // namespace

TTaskForm::TTaskForm(TFileForm& files, std::function<QWidget*(int)> ensureForm, QWidget* parent)
    : TChildForm(Lifetime::Kept, parent), m_files(files), m_ensureForm(std::move(ensureForm)) {
    setObjectName(QStringLiteral("TaskForm"));
    setWindowTitle(kTaskListCaption);
    SetHelpContext(this, kTasksHelpContext);
    build();
}

TTaskForm::~TTaskForm() {
    // The cursor is a member released before the base class deletes child objects such as the
    // source, so the source is detached first and never holds a pointer to a freed cursor.
    if (m_source) m_source->setCursor(nullptr);
}

void TTaskForm::build() {
    auto* body = new QWidget(this);
    setWidget(body);
    m_patient = NamedCodeEdit(body, QStringLiteral("Patient"));
    m_employee = NamedCodeEdit(body, QStringLiteral("Employee"));
    m_date = new DateEdit(body);
    // The edit is sized to fit the text "99/99/99999" plus 14 pixels for its frame.
    m_date->setFixedWidth(m_date->fontMetrics().horizontalAdvance(QStringLiteral("99/99/99999")) + 14);
    m_showCompleted = new QCheckBox(QStringLiteral("Show Completed"), body);
    m_hint = new TAutoFillPanel(body);
    // The filter records the text when one of these edits gains focus and rebuilds the list when
    // focus leaves with changed text.
    for (QLineEdit* e : {m_patient, m_employee}) e->installEventFilter(this);
    // The hints are wired after the form's own filter, so a proposal is taken before the list
    // is rebuilt for the changed text.
    new AutoFillHint(m_patient, m_files.Patient, TableNo::Patient, m_hint, AutoFillRight);
    new AutoFillHint(m_employee, m_files.Employee, TableNo::Employee, m_hint, AutoFillRight);
    connect(m_date, &QLineEdit::textChanged, this, [this] {
        // Only an emptied edit or a whole date rebuilds the list; a partly typed date waits.
        const QString text = m_date->dateText();
        // For example, a partly typed "03/1" cannot be read as a date and causes no rebuild, while
        // an emptied edit rebuilds the list with no date filter.
        if (text.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty() || readShortDate(text))
            SetData();
    });
    connect(m_showCompleted, &QCheckBox::toggled, this, [this] { SetData(); });
    auto* filters = new QHBoxLayout;
    auto addLabelled = [body, filters](const QString& caption, QWidget* field, QLayout* row = nullptr) {
        auto* label = new QLabel(caption, body);
        label->setBuddy(field);
        filters->addWidget(label);
        if (row)
            filters->addLayout(row);
        else
            filters->addWidget(field);
    };
    addLabelled(QStringLiteral("&Patient"), m_patient,
                ListEditRow(body, m_patient, QStringLiteral("List all matters for client [F5]"),
                            [this] { ListPatients(); }));
    addLabelled(QStringLiteral("&Employee"), m_employee,
                ListEditRow(body, m_employee, QStringLiteral("List all employees [F5]"),
                            [this] { ListEmployees(); }));
    addLabelled(QStringLiteral("Due &Date"), m_date, DateEditRow(body, m_date, QStringLiteral("Due Date")));
    filters->addWidget(m_showCompleted);
    filters->addStretch(1);

    m_source = new DataSource(this);
    // The column order fixes the indexes used elsewhere: 0 completed, 1 due date, 2 description, 3
    // provider, 4 patient and 5 priority, as sizeColumns and beforePost rely on.
    m_model = new CursorTableModel(
        m_source,
        {{QStringLiteral("DONE"), QString(QChar(0x2713)), true},  // the check mark as title
         {QStringLiteral("DATE"), QStringLiteral("Due Date"), false},
         {QStringLiteral("TASK"), QStringLiteral("Task Description"), false},
         {QStringLiteral("EMPLOYEE"), QStringLiteral("Provider"), false},
         {QStringLiteral("PATIENT"), QStringLiteral("Patient"), false},
         {QStringLiteral("PRIORITY"), QStringLiteral("Priority"), false}},
        this);
    m_grid = new QTableView(body);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setAccessibleName(QStringLiteral("Tasks"));
    m_grid->setModel(m_model);
    m_grid->verticalHeader()->hide();
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setStretchLastSection(false);
    m_grid->installEventFilter(this);
    // The completed column gets its own delegate; every other column uses the task delegate, which
    // calls back into the form for F5 lists and for due date steps.
    m_grid->setItemDelegateForColumn(TaskDone, new DoneDelegate(m_grid));
    m_grid->setItemDelegate(
        new TaskGridDelegate(m_files, m_hint, [this](int column) { ListIntoTask(column); },
                             [this](int days) { MoveDueDate(days); }, m_grid));
    new GridLink(m_grid, m_model);
    // The completed mark is toggled, never typed: entering its column moves to the due date.
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid() && current.column() == TaskDone)
                    QMetaObject::invokeMethod(
                        this, [this] {
                            const QModelIndex now = m_grid->currentIndex();
                            if (now.isValid() && now.column() == TaskDone)
                                m_grid->setCurrentIndex(now.siblingAtColumn(TaskDate));
                        },
                        Qt::QueuedConnection);
            });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { DetailClick(); });

    auto* buttons = new QHBoxLayout;
    auto addButton = [this, body, buttons](const QString& text, const QString& hint,
                                           void (TTaskForm::*action)()) {
        auto* b = new QPushButton(text, body);
        if (!hint.isEmpty()) b->setToolTip(hint);
        // Each button calls its member function on this form directly.
        connect(b, &QPushButton::clicked, this, action);
        buttons->addWidget(b);
        return b;
    };
    addButton(QStringLiteral("&Reset"), {}, &TTaskForm::ResetClick);
    addButton(QStringLiteral("C&ompleted"), QStringLiteral("Toggle completed - [Ctrl+Enter]"),
              &TTaskForm::CompletedClick);
    addButton(QStringLiteral("D&etail"), QStringLiteral("Edit task detail - [Double Click]"),
              &TTaskForm::DetailClick);
    addButton(QStringLiteral("&Delete"), QStringLiteral("Delete selected task"), &TTaskForm::DeleteClick);
    buttons->addStretch();
    auto* close = NewRowButton(RowButton::Close, body);
    connect(close, &QPushButton::clicked, this, [this] { this->close(); });
    buttons->addWidget(close);
    buttons->addWidget(NewHelpButton(body, kTasksHelpContext));
    auto* layout = new QVBoxLayout(body);
    layout->addLayout(filters);
    layout->addWidget(m_grid, 1);
    layout->addLayout(buttons);
    setTabOrder(m_patient, m_employee);
    setTabOrder(m_employee, m_date);
    setTabOrder(m_date, m_showCompleted);
    setTabOrder(m_showCompleted, m_grid);
    resize(760, 460);
}

void TTaskForm::sizeColumns() {
    // The completed mark is narrow; provider, patient, priority and the date share an eighth
    // each of the room, and the description takes the rest.
    const int scroll = m_grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 11;
    const int client = m_grid->viewport()->width();
    // Example: a viewport 760 pixels wide with a 16 pixel scroll bar extent gives a scroll
    // allowance of 27, and an eighth of round(733 / 8) = 92.
    const int eighth = int(std::lround((client - scroll) / 8.0));
    m_grid->setColumnWidth(0, 18);
    for (int c : {1, 3, 4, 5}) m_grid->setColumnWidth(c, eighth);
    // Continuing the example, the description gets 760 - 18 - 368 - 27 - 7 = 340 pixels; it never
    // drops below 80, even in a narrow window.
    m_grid->setColumnWidth(2, std::max(80, client - 18 - 4 * eighth - scroll - 7));
}

void TTaskForm::resizeEvent(QResizeEvent* event) {
    TChildForm::resizeEvent(event);
    sizeColumns();
}

bool TTaskForm::open() {
    // The cursor is opened only once; later calls reuse it until closeEvent releases it.
    if (m_table) return true;
    auto opened = OpenTaskCursor(m_files);
    if (!opened) {
        Messages::statusError(opened.status());
        return false;
    }
    m_table = std::move(*opened);
    m_table->setBeforePost([this](db::Cursor& row) { return beforePost(row); });
    // A new row starts as not completed and without a reminder, and takes the filter's patient,
    // its employee and, when the date edit can be read, its due date; each field is set only while
    // the steps before it have succeeded.
    m_table->setOnNewRecord([this](db::Cursor& row) {
        db::Status s = row.setString("DONE", "N");
        if (s) s = row.setString("REMINDER", "N");
        if (s) s = row.setString("PATIENT", m_patient->text().trimmed().toUpper().toStdString());
        if (s) s = row.setString("EMPLOYEE", m_employee->text().trimmed().toUpper().toStdString());
        if (auto date = readShortDate(m_date->dateText()); s && date)
            s = row.setDate("DATE", JulianOfYmd(DateToYmd(*date)));
        Messages::statusError(s);
    });
    m_source->setCursor(m_table.get());
    return true;
}

db::Status TTaskForm::beforePost(db::Cursor& row) {
    // The false argument differs from the detail dialog's true.
    auto problem = CheckTask(m_files, row, false);
    if (!problem) return problem.status();
    switch (*problem) {
    case TaskProblem::MissingDescription:
        // A task without a description is dropped without a word: the refused post is quiet
        // (not found), and the row goes once the post has returned.
        m_dropBlank = true;
        // The flag lets postPending drop the row at once, without waiting for the queued call;
        // dropBlankTask clears the flag, so whichever runs second does nothing.
        QMetaObject::invokeMethod(this, [this] { dropBlankTask(); }, Qt::QueuedConnection);
        return {db::ErrorKind::NotFound, kMissingTaskDescriptionMessage.toStdString()};
    case TaskProblem::InvalidEmployee:
        // The refused post moves the current cell to the provider column of the same row, so the
        // user lands on the bad code.
        m_grid->setCurrentIndex(m_model->index(m_grid->currentIndex().row(), 3));
        return {db::ErrorKind::Invalid, kTaskInvalidEmployeeMessage.toStdString()};
    case TaskProblem::InvalidPatient:
        // The same is done for a bad patient code, which moves to column 4.
        m_grid->setCurrentIndex(m_model->index(m_grid->currentIndex().row(), 4));
        return {db::ErrorKind::Invalid, kTaskInvalidPatientMessage.toStdString()};
    case TaskProblem::None:
        break;
    }
    return ApplyTaskPostRules(row);
}

void TTaskForm::FormSetup() {
    // If the cursor cannot be opened, the message has already been shown and the window stays
    // hidden.
    if (!open()) return;
    // Each set-up resets the filters: no patient, the default provider, no date and no completed
    // tasks.
    m_patient->clear();
    m_employee->setText(DefaultProvider());
    m_date->setDateText(QString());
    m_showCompleted->setChecked(false);
    SetData();
    SizeChildForm(this, nullptr, nullptr);
    show();
    raise();
    // The columns are sized again once the window is shown, because only then is the viewport's
    // real width known.
    sizeColumns();
    m_patient->setFocus();
}

void TTaskForm::SetData() {
    if (!m_table) return;
    // While an edit is pending and cannot be posted, the list is left as it is, so the user's
    // unposted change is not lost.
    if (m_table->state() != db::CursorState::Browse && !postPending()) return;
    // The filter texts are normalised in the edits themselves, so the user sees the trimmed,
    // upper-case codes the query uses.
    m_patient->setText(m_patient->text().trimmed().toUpper());
    m_employee->setText(m_employee->text().trimmed().toUpper());
    int date = 0;
    if (auto d = readShortDate(m_date->dateText())) date = DateToYmd(*d);
    const TaskListQuery query =
        BuildTaskListQuery(m_patient->text(), m_employee->text(), date, m_showCompleted->isChecked());
    // No task of the query is an empty list, not a failure; the list is shown again either way
    // and the first failure told.
    db::Status s = ApplyTaskListQuery(*m_table, query);
    if (s.kind() == db::ErrorKind::NotFound) s = {};
    const db::Status shown = m_source->refresh();
    // A failed query is reported ahead of the refresh status; if the query succeeded, any refresh
    // failure is shown instead.
    Messages::statusError(s ? shown : s);
    // The current cell goes to the first row's due date, skipping the completed column, which is
    // never typed into.
    m_grid->setCurrentIndex(m_model->index(0, 1));
}

// Returns true when nothing is pending, when the post succeeds, or when a blank task was dropped;
// returns false after showing the error, and the row then stays in edit.
bool TTaskForm::postPending() {
    // A task typed into its open cell is in no edit yet: its text comes first.
    TakeOpenCell(*m_grid);
    if (!m_table || m_table->state() == db::CursorState::Browse) return true;
    if (db::Status s = m_source->post(); !s) {
        if (m_dropBlank) {
            dropBlankTask();
            return true;
        }
        Messages::statusError(s);
        return false;
    }
    return true;
}

void TTaskForm::dropBlankTask() {
    if (!m_dropBlank || !m_table) return;
    m_dropBlank = false;
    // Edit state means the row was already stored, so after cancelling it is deleted or marked; a
    // row in insert state is only cancelled. The state has to be read before cancel returns the
    // cursor to browse.
    const bool existing = m_table->state() == db::CursorState::Edit;
    m_source->cancel();
    // The status of the delete or mark is reported ahead of the refresh status.
    const db::Status dropped = existing ? DeleteOrMark(*m_table) : db::Status();
    const db::Status shown = m_source->refresh();
    Messages::statusError(dropped ? shown : dropped);
}

void TTaskForm::ListPatients() {
    if (const std::optional<QString> code = PickBookPatient(m_files, this)) {
        m_patient->setText(*code);
        m_employee->setFocus();
    }
}

void TTaskForm::ListEmployees() {
    if (const std::optional<QString> code = PickBookEmployee(m_files, this, false)) {
        m_employee->setText(*code);
        m_date->setFocus();
    }
}

void TTaskForm::ListIntoTask(int column) {
    if (!m_table) return;
    const std::optional<QString> code =
        column == TaskProvider ? PickBookEmployee(m_files, this, false) : PickBookPatient(m_files, this);
    if (!code) return;
    // On an empty list a new row is appended to hold the code; otherwise the current row is put in
    // edit.
    db::Status s = m_table->isEmpty() ? m_source->append() : m_source->edit();
    if (column == TaskProvider) {
        if (s) s = m_source->setFieldText(QStringLiteral("EMPLOYEE"), *code);
    } else {
        // The list left the shared patient cursor on the chosen patient.
        const QString client = QString::fromStdString(m_files.Patient->asString("CLIENT"));
        const QString clientType = QString::fromStdString(m_files.Patient->asString("CLIENTTYPE"));
        if (s) s = m_source->setFieldText(QStringLiteral("PATIENT"), *code);
        // The patient's client code and client type are copied along with the patient code, taken
        // from the patient cursor the pick list left in place.
        if (s) s = m_source->setFieldText(QStringLiteral("CLIENT"), client);
        if (s) s = m_source->setFieldText(QStringLiteral("CLIENTTYPE"), clientType);
    }
    if (!s) Messages::statusError(s);
    m_grid->setFocus();
}

void TTaskForm::MoveDueDate(int days) {
    if (!m_table) return;
    // As with the pick lists, an empty list gets a new row for the date.
    db::Status s = m_table->isEmpty() ? m_source->append() : m_source->edit();
    if (s) {
        // An empty due date starts from today.
        const int32_t due = m_table->asDate("DATE");
        // Dates are stored as Julian day numbers: a stored due date is moved by the number of days
        // given, for example -7 for a week earlier, while an empty one becomes today whatever the
        // step.
        const QDate date = due == 0 ? BookToday() : QDate::fromJulianDay(due).addDays(days);
        s = m_source->setFieldText(QStringLiteral("DATE"), shortDateText(date));
    }
    if (!s) Messages::statusError(s);
}

void TTaskForm::ResetClick() {
    m_patient->clear();
    m_employee->clear();
    {
        // Blocking the date edit keeps its cleared text from rebuilding the list halfway; the
        // SetData at the end rebuilds it once the filters are reset.
        const QSignalBlocker block(m_date);
        m_date->setDateText(QString());
    }
    m_showCompleted->setChecked(false);
    m_patient->setFocus();
    SetData();
}

void TTaskForm::NewTask() {
    // Any pending row is posted first; if that post is refused, no new row is added.
    if (!m_table || !postPending()) return;
    if (db::Status s = m_source->append(); !s) {
        Messages::statusError(s);
        return;
    }
    // The new row is the model's last; the cursor moves to its description cell, which is the
    // field CheckTask requires.
    m_grid->setCurrentIndex(m_model->index(m_model->rowCount() - 1, 2));
    m_grid->setFocus();
}

void TTaskForm::CompletedClick() {
    if (!m_table) return;
    // On an empty list a row is appended first, so that the toggle has a record to act on.
    if (m_table->isEmpty() && !m_source->append()) return;
    // The current row is kept, or row 0 when there is none, and the cursor moves to the due date
    // column.
    m_grid->setCurrentIndex(m_model->index(std::max(m_grid->currentIndex().row(), 0), 1));
    db::Status s = m_source->edit();
    if (s) s = m_source->setFieldText(QStringLiteral("DONE"),
                                      m_table->asString("DONE") == "Y" ? QStringLiteral("N")
                                                                       : QStringLiteral("Y"));
    if (!s) {
        Messages::statusError(s);
        return;
    }
    // Without completed tasks shown the change is posted at once.
    if (!m_showCompleted->isChecked()) postPending();
}

void TTaskForm::DetailClick() {
    // A pending edit must post first, because the detail dialog reopens the record on a cursor of
    // its own.
    if (!m_table || !postPending()) return;
    auto* detail = m_ensureForm ? qobject_cast<TTaskDetailForm*>(m_ensureForm(TTaskDetailForm::FormNumber))
                                : nullptr;
    // When the factory gives no detail window, a temporary one owned here is used and destroyed
    // when this method returns.
    std::unique_ptr<TTaskDetailForm> own;
    if (!detail) {
        own = std::make_unique<TTaskDetailForm>(m_files, this);
        detail = own.get();
    }
    // The dialog reads only this cursor's current record number; its new-task values are not set
    // here, so a task created from an empty list gets the default provider and today's date.
    detail->CallerCursor = m_table.get();
    detail->EnsureWindow = m_ensureForm;
    if (detail->FormSetup()) detail->exec();
    // The list is refreshed afterwards so that the dialog's posts or deletion show in the grid.
    Messages::statusError(m_source->refresh());
}

void TTaskForm::DeleteClick() {
    if (!m_table || m_table->isEmpty()) return;
    if (Messages::confirm(kDeleteTaskQuestion, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    // A row that was never posted is only cancelled, and the list needs no refresh.
    if (m_table->state() == db::CursorState::Insert) {
        m_source->cancel();
        return;
    }
    m_source->cancel();
    // An existing row is cancelled first so that any pending edit is discarded, then deleted or
    // marked; the delete status is reported ahead of the refresh status.
    const db::Status deleted = DeleteOrMark(*m_table);
    const db::Status shown = m_source->refresh();
    Messages::statusError(deleted ? shown : deleted);
}

bool TTaskForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusIn && (watched == m_patient || watched == m_employee))
        m_enteredText = static_cast<QLineEdit*>(watched)->text();
    // The list is rebuilt only when the text differs from what the edit held on focus-in, so
    // tabbing through without a change runs no query.
    if (event->type() == QEvent::FocusOut && (watched == m_patient || watched == m_employee) &&
        static_cast<QLineEdit*>(watched)->text() != m_enteredText)
        SetData();
    if (event->type() == QEvent::KeyPress && watched == m_grid) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() & Qt::ControlModifier) {
            // Handled keys return true so that the grid does not also act on them: Ctrl+Enter
            // toggles completion, Insert alone adds a task, F5 without Shift opens a list on
            // columns that have one, and step keys move the due date.
            CompletedClick();
            return true;
        }
        if (key->key() == Qt::Key_Insert && key->modifiers() == Qt::NoModifier) {
            NewTask();
            return true;
        }
        const int column = m_grid->currentIndex().column();
        if (key->key() == Qt::Key_F5 && !(key->modifiers() & Qt::ShiftModifier) &&
            TaskGridDelegate::hasList(column)) {
            ListIntoTask(column);
            return true;
        }
        // StepKeyOf turns a key into a day count; 0 means the key is not a step key, and the event
        // passes on.
        if (const int days = column == TaskDate ? StepKeyOf(*key, true) : 0; days != 0) {
            MoveDueDate(days);
            return true;
        }
    }
    return TChildForm::eventFilter(watched, event);
}

void TTaskForm::closeEvent(QCloseEvent* event) {
    // The close is refused when a pending post fails, so an unsaved edit is never lost on close.
    if (!postPending()) {
        event->ignore();
        return;
    }
    m_source->setCursor(nullptr);
    // The cursor is released on close; the next FormSetup opens a new one through open.
    m_table.reset();
    TChildForm::closeEvent(event);
}

}  // namespace tolvenix::ui
