#pragma once

#include <memory>

#include "schedule/ui/views/appt_view_form.h"
#include "schedule/views/group_layout.h"

namespace tolvenix::ui {

inline const QString kGroupCaption = QStringLiteral("Group Schedule");
inline const QString kGroupFullMessage = QStringLiteral("The group view shows at most 60 employees.");

// The group view (window 61): one day of several employees side by side, a column per
// employee, in the order and widths saved in the Employee file when it closes.
class TGroupApptForm : public TApptViewForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 61;

    TGroupApptForm(TFileForm& files, ViewSeams seams, QWidget* parent = nullptr);
    ~TGroupApptForm() override;

    void Open(int date, const ApptClipboard& clipboard = {});
    // `reset`: every SCHEDULE employee in code order at the standard width.
    void FormSetup(bool reset = false);
    void ReadAppts();
    void MoveDays(int days);
    void SelectGroupDate();
    // The employee list (every employee): the chosen one is put in at the current column.
    void AddEmployee();
    void RemoveEmployee();
    void ClearAll();
    void FitToWindow();
    // Moves the employee column `from` to `to` (view columns from 0).
    void DrawGrid1ColumnMoved(int from, int to);
    void PrintGroup(bool preview);

    int date() const { return m_date; }
    const QList<GroupColumn>& employees() const { return m_employees; }
    QLineEdit* dateEdit() const { return m_dateEdit; }

protected:
    QString handOverEmployee() const override;
    int handOverDate() const override { return m_date; }
    void refresh() override;
    void closeView() override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildMenus();
    void setColumns();
    void standardWidths();
    void keepWidths();

    std::unique_ptr<db::Cursor> m_table;  // TableEmployee: every row of the Employee file
    QList<GroupColumn> m_employees;
    int m_date = 0;
    bool m_customWidths = false;
    // The grid's employee columns are those of m_employees (false after a layout is read, until
    // the grid is filled with it).
    bool m_gridShowsColumns = false;
    QLineEdit* m_dateEdit = nullptr;
};

}  // namespace tolvenix::ui
