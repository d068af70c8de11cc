/*
 * Shows one task read-only in a dialog: description, provider, due date and patient. OK only
 * closes the dialog. "Edit Task Detail" runs the callback handed to showTask and then closes.
 * ShowTaskReminder opens a task cursor at the given record, uses window 66 from ensureForm or a
 * dialog of its own, and supplies a callback that opens the task detail dialog on that same
 * cursor.
 */
#include "schedule/ui/tasks/task_remind_form.h"

#include <QDate>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <memory>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/shell/messages.h"
#include "core/text/date_helpers.h"
#include "core/ui/kit/row_button.h"
#include "schedule/appt_rows.h"
#include "schedule/tasks/task_rules.h"
#include "schedule/ui/tasks/task_detail_form.h"

namespace tolvenix::ui {

TTaskRemindForm::TTaskRemindForm(QWidget* parent)
    : ResultDialog(parent), m_desc(new QLineEdit(this)), m_provider(new QLineEdit(this)),
      m_due(new QLineEdit(this)), m_patient(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TaskRemindForm"));
    setWindowTitle(kTaskReminderCaption);
    auto* form = new QFormLayout;
    // Each caption serves as both the row label and the edit's accessible name.
    const std::pair<const char*, QLineEdit*> rows[] = {{"Task Description", m_desc},
                                                       {"Provider", m_provider},
                                                       {"Due Date", m_due},
                                                       {"Patient", m_patient}};
    for (const auto& [caption, edit] : rows) {
        edit->setReadOnly(true);
        edit->setAccessibleName(QString::fromLatin1(caption));
        form->addRow(QString::fromLatin1(caption), edit);
    }
    m_desc->setMinimumWidth(300);
    auto* ok = NewRowButton(RowButton::Ok, this);
    auto* detail = new QPushButton(QStringLiteral("&Edit Task Detail"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    // The detail dialog runs modally inside the callback, so the reminder closes only after it is
    // dismissed.
    connect(detail, &QPushButton::clicked, this, [this] {
        if (m_editDetail) m_editDetail();
        closeWith(kAccept);
    });
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(detail);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TTaskRemindForm::showTask(db::Cursor& task, std::function<void()> editDetail) {
    m_editDetail = std::move(editDetail);
    m_desc->setText(QString::fromStdString(task.asString("TASK")));
    m_provider->setText(QString::fromStdString(task.asString("EMPLOYEE")));
    // A due date that converts to 0 leaves the field blank instead of showing a formatted date.
    const int due = YmdOfJulian(task.asDate("DATE"));
    m_due->setText(due == 0 ? QString()
                            : shortDateText(DateOfYmd(due)));
    m_patient->setText(QString::fromStdString(task.asString("PATIENT")));
}

void ShowTaskReminder(TFileForm& files, const std::function<QWidget*(int)>& ensureForm,
                      uint32_t taskRecord, QWidget* parent) {
    auto opened = OpenTaskCursor(files);
    // If the task file cannot be opened or the record is not found, nothing is shown and no
    // message is given.
    if (!opened || !(*opened)->goTo(taskRecord)) return;
    db::Cursor& task = **opened;
    auto* remind = ensureForm ? qobject_cast<TTaskRemindForm*>(ensureForm(TTaskRemindForm::FormNumber))
                              : nullptr;
    // Holds the dialog only when ensureForm gives none; such a dialog is destroyed when this
    // function returns.
    std::unique_ptr<TTaskRemindForm> own;
    if (!remind) {
        own = std::make_unique<TTaskRemindForm>(parent);
        remind = own.get();
    }
    // The callback captures this call's cursor and arguments by reference. It is reached through
    // the dialog's button during remind->exec() below.
    remind->showTask(task, [&files, &ensureForm, &task, parent] {
        auto* detail = ensureForm ? qobject_cast<TTaskDetailForm*>(ensureForm(TTaskDetailForm::FormNumber))
                                  : nullptr;
        std::unique_ptr<TTaskDetailForm> ownDetail;
        // As with the reminder, a private detail dialog is built when ensureForm has none, and it
        // lives only for this callback.
        if (!detail) {
            ownDetail = std::make_unique<TTaskDetailForm>(files, parent);
            detail = ownDetail.get();
        }
        // The detail dialog works on the reminder's own cursor, which is already positioned on the
        // task.
        detail->CallerCursor = &task;
        detail->EnsureWindow = ensureForm;
        // The dialog opens only when FormSetup reports success.
        if (detail->FormSetup()) detail->exec();
    });
    remind->exec();
}

}  // namespace tolvenix::ui
