#pragma once

#include <functional>

#include "core/ui/kit/result_dialog.h"
#include "tolvenix/db/cursor.h"

class QLineEdit;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

inline const QString kTaskReminderCaption = QStringLiteral("Task Reminder");

// The task reminder (window 66): the current row of a task cursor, with OK and the task
// detail dialog.
class TTaskRemindForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 66;

    explicit TTaskRemindForm(QWidget* parent = nullptr);

    // Shows the cursor's current task; `editDetail` opens the detail dialog on it.
    void showTask(db::Cursor& task, std::function<void()> editDetail);

    QLineEdit* descriptionText() const { return m_desc; }
    QLineEdit* providerText() const { return m_provider; }
    QLineEdit* dueDateText() const { return m_due; }
    QLineEdit* patientText() const { return m_patient; }

private:
    std::function<void()> m_editDetail;
    QLineEdit* m_desc;
    QLineEdit* m_provider;
    QLineEdit* m_due;
    QLineEdit* m_patient;
};

// Shows the reminder of the task with the record number (the sign-on's due reminders).
void ShowTaskReminder(TFileForm& files, const std::function<QWidget*(int)>& ensureForm,
                      uint32_t taskRecord, QWidget* parent);

}  // namespace tolvenix::ui
