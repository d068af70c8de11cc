#pragma once

#include <functional>
#include <memory>

#include "core/data/file_form.h"
#include "core/ui/shell/child_form.h"

class QCheckBox;
class QLineEdit;
class QTableView;

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;
class TAutoFillPanel;
class DateEdit;

inline const QString kTaskListCaption = QStringLiteral("Tasks");

// The task list (window 17): the tasks chosen by patient, employee, due date and "Show
// Completed", edited in place, with the detail dialog, completion toggle and delete.
class TTaskForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 17;

    TTaskForm(TFileForm& files, std::function<QWidget*(int)> ensureForm, QWidget* parent = nullptr);
    ~TTaskForm() override;

    void FormSetup();
    void SetData();
    void ResetClick();
    void CompletedClick();
    void DetailClick();
    void DeleteClick();
    void NewTask();
    // F5 or the list buttons beside the patient and employee edits: the chosen code goes into
    // the edit and the focus moves on.
    void ListPatients();
    void ListEmployees();
    // F5 or the ellipsis button of the grid's provider or patient column: the chosen employee,
    // or patient with its responsible party, goes into the current task.
    void ListIntoTask(int column);
    // Shift+Up/Shift+Down or "+"/"-" in the due-date column: a day later or earlier (an empty
    // date becomes today).
    void MoveDueDate(int days);

    db::Cursor* table() const { return m_table.get(); }
    QTableView* grid() const { return m_grid; }
    CursorTableModel* model() const { return m_model; }
    QLineEdit* patientEdit() const { return m_patient; }
    QLineEdit* employeeEdit() const { return m_employee; }
    DateEdit* dateEdit() const { return m_date; }
    QCheckBox* showCompleted() const { return m_showCompleted; }
    TAutoFillPanel* hint() const { return m_hint; }

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void sizeColumns();
    void build();
    bool open();
    db::Status beforePost(db::Cursor& row);
    // Posts a pending edit; false (after the message) when refused.
    bool postPending();
    // A task left without a description: a new one is cancelled, one on file deleted.
    void dropBlankTask();

    TFileForm& m_files;
    std::function<QWidget*(int)> m_ensureForm;
    std::unique_ptr<db::Cursor> m_table;
    DataSource* m_source = nullptr;
    CursorTableModel* m_model = nullptr;
    QTableView* m_grid = nullptr;
    QLineEdit* m_patient = nullptr;
    QLineEdit* m_employee = nullptr;
    DateEdit* m_date = nullptr;
    QCheckBox* m_showCompleted = nullptr;
    QString m_enteredText;
    TAutoFillPanel* m_hint = nullptr;
    bool m_dropBlank = false;
};

}  // namespace tolvenix::ui
