#pragma once

#include <QWidget>
#include <memory>

#include "core/ui/shell/child_form.h"
#include "schedule/ui/views/appt_view_form.h"
#include "schedule/views/month_print.h"

class QLineEdit;
class QMenuBar;

namespace tolvenix::ui {

inline const QString kMonthCaption = QStringLiteral("Monthly Appointments & Tasks");

// The month calendar's grid: the days of the month in week rows, each with its lines, the
// selected day in aqua with its lines scrolled by the offset.
class MonthGrid : public QWidget {
    Q_OBJECT

public:
    explicit MonthGrid(QWidget* parent = nullptr);

    void setMonth(const MonthLayout& layout, const MonthLines* lines);
    int selected() const { return m_selected; }
    void setSelected(int position);
    int scrollOffset() const { return m_offset; }
    void scrollLines(int delta);
    QRect cellRect(int position) const;
    // The two small buttons at the selected cell's top right that scroll its lines.
    QRect scrollButton(bool up) const;
    int positionAt(const QPoint& at) const;

signals:
    void clicked(int position);
    void activated(int position);
    // Arrow keys and Home: the form moves the date.
    void keyMove(int key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    MonthLayout m_layout;
    const MonthLines* m_lines = nullptr;
    int m_selected = 0;
    int m_offset = 0;
};

// The month view (window 55): one employee's month with its appointments and open tasks.
class TApptMonthForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 55;

    TApptMonthForm(TFileForm& files, ViewSeams seams, QWidget* parent = nullptr);
    ~TApptMonthForm() override;

    void Open(const QString& employee, int date);
    void FormSetup();
    void SetEmployee();
    // The employee button: the employee list (every employee); a chosen one becomes the view's.
    void ListEmployees();
    void LoadRepeatAppts();
    void SetMonth();
    void ReadAppts();
    // The selected cell becomes the date (moving into the month before or after).
    void ChangeMonth(int position);
    void MoveMonths(int months);
    void MoveYears(int years);
    void Print();

    int selectedDate() const { return m_date; }
    const MonthLayout& layout() const { return m_layout; }
    const MonthLines& lines() const { return m_lines; }
    MonthGrid* grid() const { return m_grid; }
    QLineEdit* employeeName() const { return m_employeeName; }
    QLineEdit* monthName() const { return m_monthName; }
    QLineEdit* yearText() const { return m_yearText; }
    QMenuBar* menuBar() const { return m_menuBar; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void keyMove(int key);
    void setDate(const QDate& date);
    void closeView();
    void toDay();
    void toWeek();
    void toGroup();

    TFileForm& m_files;
    ViewSeams m_seams;
    QString m_employee;
    int m_date = 0;
    MonthLayout m_layout;
    MonthLines m_lines;
    QList<RepeatAppt> m_series;
    db::Status m_seriesFailure;  // of the last series load, reported with the month's read
    std::unique_ptr<db::Cursor> m_tasks;
    QMenuBar* m_menuBar = nullptr;
    QLineEdit* m_employeeName = nullptr;
    QLineEdit* m_monthName = nullptr;
    QLineEdit* m_yearText = nullptr;
    MonthGrid* m_grid = nullptr;
};

}  // namespace tolvenix::ui
