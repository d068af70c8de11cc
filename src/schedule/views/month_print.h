#pragma once

#include <QPainter>
#include <QRect>
#include <QStringList>
#include <array>

#include "schedule/views/month_days.h"

namespace tolvenix {

using MonthLines = std::array<QStringList, 42>;

// The month calendar's page box in device pixels: the sheet less half an inch on every side,
// or with `halfSheet` the 5 1/2 x 8 1/2 inch page at the paper's top left.
QRect MonthPrintBox(QPaintDevice& device, bool halfSheet);
// Draws the calendar into the box: the title "mmmm, yyyy", the day names (three letters on a
// box narrower than 7 inches), the week rows, and in each day of the month its number and its
// lines, each shortened until it fits its cell.
void PaintMonthCalendar(QPainter& painter, const QRect& box, const MonthLayout& month,
                        const MonthLines& lines);
// Prints on the printer of the report writer's printer seam; false when there is none.
bool PrintMonthCalendar(const MonthLayout& month, const MonthLines& lines, bool halfSheet);

// Firm.OPTIONS position 25 "2": the calendar prints on a 5 1/2 x 8 1/2 inch page.
bool MonthHalfSheet(const QString& firmOptions);

}  // namespace tolvenix
