#pragma once

#include <QDate>
#include <QTableWidget>
#include <array>

namespace tolvenix::ui {

// The day view's month calendar: row 0 the weekday names, rows 1 to 6 the days with the
// neighbouring months' days in grey. A click or the arrow keys choose a date; the day view
// reads it when it changed.
class ScheduleCalendar : public QTableWidget {
    Q_OBJECT

public:
    explicit ScheduleCalendar(QWidget* parent = nullptr);

    // Fills the month of the date and selects its day (DrawMonth).
    void DrawMonth(const QDate& date);
    QDate cellDate(int row, int column) const;
    QDate shownDate() const { return m_shown; }
    // Spreads the width over the columns: six of client width / 7 less 1, the seventh the rest.
    void fitColumns();

signals:
    void dateChosen(const QDate& date);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QDate m_shown;
    std::array<QDate, 42> m_dates;
};

}  // namespace tolvenix::ui
