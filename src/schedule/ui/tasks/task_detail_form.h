#pragma once

#include <functional>
#include <memory>

#include "core/data/file_form.h"
#include "core/ui/kit/result_dialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;

namespace tolvenix::ui {

class DateEdit;
class TAutoFillPanel;

inline constexpr int kTasksHelpContext = 11;
inline const QString kTaskDetailCaption = QStringLiteral("Edit Task Detail");

// The task detail dialog (window 63): one task, new or the caller's current one, held in edit
// on its own cursor while the dialog is up.
class TTaskDetailForm : public ResultDialog {
    Q_OBJECT

public:
    static constexpr int FormNumber = 63;

    explicit TTaskDetailForm(TFileForm& files, QWidget* parent = nullptr);
    ~TTaskDetailForm() override;

    // Handed in before set-up: the caller's task cursor (null or empty: a new task) and the
    // window factory for the spell checker (empty: no spelling).
    db::Cursor* CallerCursor = nullptr;
    std::function<QWidget*(int)> EnsureWindow;
    // Handed in for a new task: its employee and due date (YYYYMMDD); set-up takes and clears
    // them, and without them a new task is the default provider's, due today.
    QString NewEmployee;
    int NewDate = 0;

    // Loads the task; false (after the message) when it cannot be held.
    bool FormSetup();
    // Writes and posts the task; false (the dialog stays) when a check refuses it.
    bool Save();
    void CancelClick();
    void DeleteClick();
    // The record number of the task posted last (0 when none).
    uint32_t savedRecord() const { return m_saved; }

    QLineEdit* descEdit() const { return m_desc; }
    DateEdit* dateEdit() const { return m_date; }
    QComboBox* priorityBox() const { return m_priority; }
    QLineEdit* providerEdit() const { return m_provider; }
    QLineEdit* patientEdit() const { return m_patient; }
    QPlainTextEdit* notesEdit() const { return m_notes; }
    QCheckBox* completedBox() const { return m_completed; }
    QCheckBox* reminderBox() const { return m_reminder; }
    QSpinBox* remindDaysBox() const { return m_remindDays; }
    TAutoFillPanel* hint() const { return m_hint; }

protected:
    void reject() override;
    void hideEvent(QHideEvent* event) override;

private:
    void load();
    db::Status write();
    void closeTable();

    TFileForm& m_files;
    std::unique_ptr<db::Cursor> m_table;
    uint32_t m_saved = 0;
    QLineEdit* m_desc;
    DateEdit* m_date;
    QComboBox* m_priority;
    QLineEdit* m_provider;
    QLineEdit* m_patient;
    QPlainTextEdit* m_notes;
    QCheckBox* m_completed;
    QCheckBox* m_reminder;
    QSpinBox* m_remindDays;
    TAutoFillPanel* m_hint = nullptr;
};

}  // namespace tolvenix::ui
