/*
 * A 7x7 table used as the day view's month calendar. DrawMonth fills rows 1 to 6 with 42 dates,
 * starting from the Sunday on or before the 1st. It keeps those dates in m_dates for cellDate and
 * selects the shown day. A click on a day, or an arrow key, emits dateChosen with the new date.
 * The calendar never moves on its own: the owner redraws it by calling DrawMonth.
 */
#include "schedule/ui/schedule_calendar.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace tolvenix::ui {

ScheduleCalendar::ScheduleCalendar(QWidget* parent) : QTableWidget(7, 7, parent) {
    setObjectName(QStringLiteral("StringGrid1"));
    setAccessibleName(QStringLiteral("Calendar"));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setShowGrid(false);
    static const char* const names[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    for (int c = 0; c < 7; ++c) {
        auto* item = new QTableWidgetItem(QString::fromLatin1(names[c]));
        item->setTextAlignment(Qt::AlignCenter);
        item->setFlags(Qt::ItemIsEnabled);
        item->setBackground(palette().button());
        setItem(0, c, item);
    }
    for (int r = 0; r < 7; ++r) setRowHeight(r, 20);
    // Seven rows of 20 px plus the frame at top and bottom, so no scroll bar is needed.
    setFixedHeight(7 * 20 + 2 * frameWidth());
    connect(this, &QTableWidget::cellClicked, this, [this](int row, int column) {
        // The weekday row is not selectable, so a click there redraws the month to put the current
        // cell back on the shown day.
        if (row == 0) {
            DrawMonth(m_shown);
            return;
        }
        const QDate date = cellDate(row, column);
        // Clicking the day already shown emits nothing.
        if (date != m_shown) emit dateChosen(date);
    });
}

QDate ScheduleCalendar::cellDate(int row, int column) const {
    // Anything outside the day rows gives an invalid date.
    if (row < 1 || row > 6 || column < 0 || column > 6) return {};
    return m_dates[size_t((row - 1) * 7 + column)];
}

void ScheduleCalendar::DrawMonth(const QDate& date) {
    m_shown = date;
    const QDate first(date.year(), date.month(), 1);
    // dayOfWeek runs from 1 for Monday to 7 for Sunday, so % 7 counts the days back to Sunday. A
    // month starting on a Wednesday (3) begins the grid three days earlier; one starting on a
    // Sunday begins on the 1st.
    const QDate start = first.addDays(-(first.dayOfWeek() % 7));
    const QColor grey = palette().color(QPalette::Disabled, QPalette::Text);
    // Always 42 cells, six weeks, which is enough for any month however it falls.
    for (int i = 0; i < 42; ++i) {
        const QDate d = start.addDays(i);
        m_dates[size_t(i)] = d;
        // New items replace the old ones on every draw.
        auto* item = new QTableWidgetItem(QStringLiteral("  %1").arg(d.day()));
        if (d.month() != date.month()) item->setForeground(grey);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        setItem(1 + i / 7, i % 7, item);
        if (d == date) setCurrentCell(1 + i / 7, i % 7);
    }
}

void ScheduleCalendar::fitColumns() {
    const int width = viewport()->width();
    // Each of the first six columns gets the width / 7, rounded, less 1; the last gets what
    // remains but at least 10. At 350 px that is six columns of 49 and a seventh of 56.
    const int each = qRound(width / 7.0) - 1;
    for (int c = 0; c < 6; ++c) setColumnWidth(c, each);
    setColumnWidth(6, qMax(10, width - 6 * each));
}

void ScheduleCalendar::resizeEvent(QResizeEvent* event) {
    QTableWidget::resizeEvent(event);
    fitColumns();
}

void ScheduleCalendar::mousePressEvent(QMouseEvent* event) {
    // Only the left button chooses a day: any other would mark a day the book does not show.
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    QTableWidget::mousePressEvent(event);
}

void ScheduleCalendar::keyPressEvent(QKeyEvent* event) {
    int days = 0;
    switch (event->key()) {
        case Qt::Key_Left: days = -1; break;
        case Qt::Key_Right: days = 1; break;
        case Qt::Key_Up: days = -7; break;
        case Qt::Key_Down: days = 7; break;
        default:
            // Every other key is ignored by the calendar (the window's shortcuts still work).
            event->ignore();
            return;
    }
    // Arrow keys with Ctrl or Alt are also left to the window.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        event->ignore();
        return;
    }
    // The step counts from the shown date, not from the current cell: Up on 3 April gives 27
    // March.
    emit dateChosen(m_shown.addDays(days));
}

}  // namespace tolvenix::ui
