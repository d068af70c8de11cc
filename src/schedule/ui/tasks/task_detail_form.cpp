/*
 * Edits one task record in a modal dialog on a task cursor of its own. FormSetup opens that cursor
 * and either appends a new record with defaults or goes to the caller's record and puts it in
 * edit; load then copies the fields into the widgets. Save writes the widgets back through write,
 * runs CheckTask and the post rules, posts, and keeps the record number. Cancel, Delete, closing
 * the window and hiding all end in closeTable, which cancels any unposted change and drops the
 * cursor, so a table is held only between FormSetup and the end of the dialog.
 */
#include "schedule/ui/tasks/task_detail_form.h"

#include <utility>

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/data/data_dictionary.h"
#include "core/data/paths.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/auto_fill.h"
#include "core/ui/kit/buddy_row.h"
#include "core/ui/kit/date_edit.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/spelling/spelling_form.h"
#include "schedule/appt_book.h"
#include "schedule/appt_rows.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/book_fields.h"
#include "schedule/ui/book_pickers.h"
#include "schedule/ui/schedule_form.h"

namespace tolvenix::ui {

TTaskDetailForm::TTaskDetailForm(TFileForm& files, QWidget* parent)
    : ResultDialog(parent), m_files(files), m_desc(new QLineEdit(this)), m_date(new DateEdit(this)),
      m_priority(new QComboBox(this)), m_provider(NamedCodeEdit(this, QStringLiteral("Provider"))),
      m_patient(NamedCodeEdit(this, QStringLiteral("Patient"))), m_notes(new QPlainTextEdit(this)),
      m_completed(new QCheckBox(QStringLiteral("Completed"), this)),
      m_reminder(new QCheckBox(QStringLiteral("Reminder"), this)), m_remindDays(new QSpinBox(this)) {
    setObjectName(QStringLiteral("TaskDetailForm"));
    setWindowTitle(kTaskDetailCaption);
    SetHelpContext(this, kTasksHelpContext);
    m_desc->setMaxLength(40);
    m_desc->setMinimumWidth(300);
    m_desc->setAccessibleName(QStringLiteral("Description"));
    // Item 0 is a single space that stands for no priority: load maps an empty stored priority to
    // it, and write trims it back to an empty string.
    m_priority->addItems({QStringLiteral(" "), QStringLiteral("Critical"), QStringLiteral("High"),
                          QStringLiteral("Medium"), QStringLiteral("Low")});
    m_priority->setAccessibleName(QStringLiteral("Priority"));
    m_notes->setAccessibleName(QStringLiteral("Notes"));
    m_notes->setMinimumHeight(90);
    m_remindDays->setRange(0, 999);
    m_remindDays->setAccessibleName(QStringLiteral("Days before to remind"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("&Description"), m_desc);
    AddBuddyRow(form, QStringLiteral("D&ue Date"), m_date, DateEditRow(this, m_date, QStringLiteral("Due Date")));
    form->addRow(QStringLiteral("P&riority"), m_priority);
    AddBuddyRow(form, QStringLiteral("Pro&vider"), m_provider,
                ListEditRow(this, m_provider, QStringLiteral("List all employees [F5]"), [this] {
                    // Once an employee is picked, focus moves on to the patient edit, so entry
                    // continues in the order of the rows.
                    if (const auto code = PickBookEmployee(m_files, this, false)) {
                        m_provider->setText(*code);
                        m_patient->setFocus();
                    }
                }));
    AddBuddyRow(form, QStringLiteral("&Patient"), m_patient,
                ListEditRow(this, m_patient, QStringLiteral("List all patients [F5]"), [this] {
                    if (const auto code = PickBookPatient(m_files, this)) m_patient->setText(*code);
                }));
    // The look-up hints under the provider and patient edits; leaving an edit takes the proposal.
    m_hint = new TAutoFillPanel(this);
    new AutoFillHint(m_provider, m_files.Employee, TableNo::Employee, m_hint, AutoFillBelowRight);
    new AutoFillHint(m_patient, m_files.Patient, TableNo::Patient, m_hint, AutoFillBelowRight);
    form->addRow(QStringLiteral("&Notes"), m_notes);
    auto* flags = new QHBoxLayout;
    flags->addWidget(m_completed);
    flags->addWidget(m_reminder);
    form->addRow(flags);
    form->addRow(QStringLiteral("Days &before to remind"), m_remindDays);
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* cancel = NewRowButton(RowButton::Cancel, this);
    auto* remove = new QPushButton(QStringLiteral("&Delete"), this);
    auto* spelling = new QPushButton(QStringLiteral("&Spelling"), this);
    ok->setDefault(true);
    // OK closes the dialog only when Save succeeds; a refused save leaves it open with focus on
    // the field at fault.
    connect(ok, &QPushButton::clicked, this, [this] {
        if (Save()) closeWith(kAccept);
    });
    connect(cancel, &QPushButton::clicked, this, [this] { CancelClick(); });
    connect(remove, &QPushButton::clicked, this, [this] { DeleteClick(); });
    connect(spelling, &QPushButton::clicked, this, [this] {
        // Without a window factory, or when it returns something other than a TSpellingForm, the
        // button does nothing.
        auto* checker = EnsureWindow ? qobject_cast<TSpellingForm*>(EnsureWindow(TSpellingForm::FormNumber))
                                     : nullptr;
        if (checker) checker->CheckMemoSpelling(m_notes);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(spelling);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addWidget(remove);
    buttons->addWidget(NewHelpButton(this, kTasksHelpContext));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

TTaskDetailForm::~TTaskDetailForm() = default;

bool TTaskDetailForm::FormSetup() {
    // Cleared so that savedRecord reports only a post made in this session of the dialog.
    m_saved = 0;
    // Drops any cursor left from an earlier use before a fresh one is opened.
    closeTable();
    auto opened = OpenTaskCursor(m_files);
    if (!opened) {
        Messages::statusError(opened.status());
        return false;
    }
    m_table = std::move(*opened);
    db::Status s;
    // Taken and cleared at once, so the values apply to this set-up only, and are also dropped
    // when an existing task is opened.
    const QString employee = std::exchange(NewEmployee, QString());
    const int date = std::exchange(NewDate, 0);
    // A new record is appended when there is no caller cursor, when it is empty, or when it stands
    // on record number 0; otherwise the caller's current record is edited.
    if (!CallerCursor || CallerCursor->isEmpty() || CallerCursor->recordNumber() == 0) {
        s = m_table->append();
        if (s) s = m_table->setString("DONE", "N");
        if (s) s = m_table->setString("REMINDER", "N");
        if (s) s = m_table->setString("EMPLOYEE",
                                      (employee.isEmpty() ? DefaultProvider() : employee).toStdString());
        if (s) s = m_table->setDate("DATE", JulianOfYmd(date != 0 ? date : DateToYmd(BookToday())));
    } else {
        // The caller's record is found by record number on this dialog's own cursor, then put in
        // edit so that write can set its fields and Save can post them.
        s = m_table->goTo(CallerCursor->recordNumber());
        if (s) s = m_table->edit();
    }
    // If any step fails, the message is shown and the cursor is cancelled and released, so a
    // failed set-up leaves no table behind.
    if (!s) {
        Messages::statusError(s);
        closeTable();
        return false;
    }
    load();
    m_desc->setFocus();
    return true;
}

void TTaskDetailForm::load() {
    db::Cursor& t = *m_table;
    m_desc->setText(QString::fromStdString(t.asString("TASK")));
    // Dates are stored as Julian day numbers; a blank date converts to 0 and leaves the edit
    // empty.
    const int due = YmdOfJulian(t.asDate("DATE"));
    m_date->setDateText(due == 0 ? QString()
                                 : shortDateText(DateOfYmd(due)));
    const TaskPriority p = NormalizePriority(QString::fromStdString(t.asString("PRIORITY")));
    // findText gives -1 for text that is not one of the items, and std::max turns that into the
    // blank item.
    m_priority->setCurrentIndex(std::max(0, m_priority->findText(p.priority.isEmpty() ? QStringLiteral(" ") : p.priority)));
    m_provider->setText(QString::fromStdString(t.asString("EMPLOYEE")));
    m_patient->setText(QString::fromStdString(t.asString("PATIENT")));
    auto notes = t.memoText("NOTES");
    // A record without a memo gives no value, and the notes edit is then cleared.
    m_notes->setPlainText(notes ? QString::fromStdString(*notes) : QString());
    m_completed->setChecked(t.asString("DONE") == "Y");
    m_reminder->setChecked(t.asString("REMINDER") == "Y");
    m_remindDays->setValue(int(t.asNumber("REMIND_DAY")));
}

db::Status TTaskDetailForm::write() {
    db::Cursor& t = *m_table;
    db::Status s = t.setString("TASK", m_desc->text().toStdString());
    const QString dateText = m_date->dateText();
    if (s) {
        // An edit that holds only slashes and spaces counts as blank: for example "  /  /    "
        // trims and strips to an empty string, so the date field is blanked rather than parsed.
        if (dateText.trimmed().remove(QLatin1Char('/')).trimmed().isEmpty()) {
            s = t.setBlank("DATE");
        } else {
            auto date = readShortDate(dateText);
            // An unreadable date returns at once, and the fields after TASK stay unwritten; Save
            // then shows the error and focuses the date edit.
            if (!date) return date.status();
            s = t.setDate("DATE", JulianOfYmd(DateToYmd(*date)));
        }
    }
    if (s) s = t.setString("PRIORITY", m_priority->currentText().trimmed().toStdString());
    // Employee and patient codes are stored trimmed and in upper case, whatever case was typed.
    if (s) s = t.setString("EMPLOYEE", m_provider->text().trimmed().toUpper().toStdString());
    if (s) s = t.setString("PATIENT", m_patient->text().trimmed().toUpper().toStdString());
    if (s) s = t.setMemoText("NOTES", m_notes->toPlainText().toStdString());
    if (s) s = t.setString("DONE", m_completed->isChecked() ? "Y" : "N");
    if (s) s = t.setString("REMINDER", m_reminder->isChecked() ? "Y" : "N");
    if (s) s = t.setNumber("REMIND_DAY", m_remindDays->value());
    return s;
}

bool TTaskDetailForm::Save() {
    // When no table is held, because set-up failed or the task was already closed, Save reports
    // success so that the dialog can still close.
    if (!m_table) return true;
    if (db::Status s = write(); !s) {
        Messages::statusError(s);
        m_date->setFocus();
        return false;
    }
    // When the check itself fails, its status is shown; otherwise each problem focuses the edit at
    // fault and shows its message, and the record stays in edit for correction.
    auto problem = CheckTask(m_files, *m_table, true);
    if (!problem) {
        Messages::statusError(problem.status());
        return false;
    }
    switch (*problem) {
    case TaskProblem::MissingDescription:
        m_desc->setFocus();
        Messages::error(kMissingTaskDescriptionMessage);
        return false;
    case TaskProblem::InvalidEmployee:
        m_provider->setFocus();
        Messages::error(kTaskInvalidEmployeeMessage);
        return false;
    case TaskProblem::InvalidPatient:
        m_patient->setFocus();
        Messages::error(kTaskInvalidPatientMessage);
        return false;
    case TaskProblem::None:
        break;
    }
    // The post rules are applied to the record just before it is posted; a failure of either step
    // keeps the dialog open.
    db::Status s = ApplyTaskPostRules(*m_table);
    if (s) s = m_table->post();
    if (!s) {
        Messages::statusError(s);
        return false;
    }
    // The record number is read before closeTable, because closing releases the cursor it comes
    // from.
    m_saved = m_table->recordNumber();
    closeTable();
    return true;
}

void TTaskDetailForm::CancelClick() {
    // Unposted changes, or a new record that was never posted, are discarded.
    if (m_table) m_table->cancel();
    closeTable();
    closeWith(0);
}

void TTaskDetailForm::DeleteClick() {
    if (Messages::confirm(kDeleteTaskQuestion, MessageButtons::YesNo) != MessageAnswer::Yes) return;
    if (m_table) {
        // The state is read before cancel, which ends the insert or edit; a new record only needs
        // cancelling, because nothing of it was ever posted.
        const bool isNew = m_table->state() == db::CursorState::Insert;
        m_table->cancel();
        if (!isNew) {
            // An existing task is deleted or marked only after its pending edits have been
            // cancelled; if that fails, the dialog stays open and still holds the table.
            if (db::Status s = DeleteOrMark(*m_table); !s) {
                Messages::statusError(s);
                return;
            }
        }
    }
    closeTable();
    // Closes with kAccept even when only a new, unposted task was dropped.
    closeWith(kAccept);
}

void TTaskDetailForm::reject() {
    // Closing the window posts like OK; a refused post keeps it open.
    if (Save()) closeWith(kAccept);
}

// The window is kept for the next task: however it went, it holds no table while hidden.
void TTaskDetailForm::hideEvent(QHideEvent* event) {
    closeTable();
    ResultDialog::hideEvent(event);
}

void TTaskDetailForm::closeTable() {
    // Only an insert or an edit has anything to undo; a cursor in browse state is simply released.
    if (m_table && m_table->state() != db::CursorState::Browse) m_table->cancel();
    m_table.reset();
}

}  // namespace tolvenix::ui
