/*
 * Prints the month calendar laid out by LayoutMonth, with each grid position's text lines taken
 * from a MonthLines array. MonthHalfSheet reads the firm option and MonthPrintBox turns it into a
 * box in device pixels. PaintMonthCalendar draws the frame, day-name band, week rows, title, day
 * numbers and lines into any QPainter. PrintMonthCalendar connects this to a printer obtained from
 * the report dialogs. A line starting with "2" carries a time, which is drawn right-aligned in its
 * own column before the description.
 */
#include "schedule/views/month_print.h"

#include <QDate>
#include <QFontMetrics>
#include <QLocale>
#include <cmath>

#include "core/reports/report_printer.h"
#include "core/reports/report_types.h"

namespace tolvenix {

bool MonthHalfSheet(const QString& firmOptions) {
    // Padding to 80 keeps at(24) in range for a short or empty options string; index 24 is
    // position 25.
    return firmOptions.leftJustified(80).at(24) == QLatin1Char('2');
}

QRect MonthPrintBox(QPaintDevice& device, bool halfSheet) {
    const int dx = device.logicalDpiX();
    const int dy = device.logicalDpiY();
    // These are half-inch margins: a letter page at 600 dpi (5100 x 6600) gives a box at (300,
    // 300) that is 4500 x 6000.
    QRect box(dx / 2, dy / 2, device.width() - dx, device.height() - dy);
    if (halfSheet) {
        // The right edge is 5 inches in and the bottom 8 inches down, a 5 1/2 x 8 1/2 page less
        // its margins; at 600 dpi these are 3000 and 4800.
        box.setRight(int(5.5 * dx) - dx / 2);
        box.setBottom(int(8.5 * dy) - dy / 2);
    }
    return box;
}

namespace {

// Shortens the text one character at a time until it fits the width.
QString fitted(const QFontMetrics& fm, QString text, int width) {
    while (!text.isEmpty() && fm.horizontalAdvance(text) > width) text.chop(1);
    return text;
}

// This is a 12-hour time without AM or PM, padded to two hour digits: 1430 gives " 2:30 ", 905
// gives " 9:05 ", and 0 and 12 keep their hour.
QString timeText(int hhmm) {
    int hour = hhmm / 100;
    if (hour > 12) hour -= 12;
    return QStringLiteral("%1:%2 ").arg(hour, 2).arg(hhmm % 100, 2, 10, QLatin1Char('0'));
}

}  // namespace

void PaintMonthCalendar(QPainter& p, const QRect& box, const MonthLayout& month,
                        const MonthLines& lines) {
    const QPaintDevice* device = p.device();
    const int dx = device->logicalDpiX();
    const int dy = device->logicalDpiY();
    // The pen widens with the resolution (6 pixels at 600 dpi) but is never below 1.
    p.setPen(QPen(Qt::black, std::max(1, dx / 100)));
    p.drawRect(box);
    // A three-quarter-inch band at the top holds the title and the day names.
    const int bandBottom = box.top() + int(0.75 * dy);
    p.drawLine(box.left(), bandBottom, box.right(), bandBottom);

    const QFont dayFont = MakeReportFont(QStringLiteral("Times Roman"), 10, kFontBold);
    p.setFont(dayFont);
    const QFontMetrics dayMetrics(dayFont, const_cast<QPaintDevice*>(device));
    // The column width is rounded, so six columns use it and the Saturday cell takes the rest of
    // the box.
    const int column = int(std::lround(box.width() / 7.0));
    // This is the box's right edge in inches; a half sheet, with its right edge at 5 inches, gets
    // three-letter names.
    const bool shortNames = std::lround(double(box.right()) / dx) < 7;
    const QLocale c = QLocale::c();
    for (int k = 0; k < 7; ++k) {
        // QLocale numbers days Monday 1 to Sunday 7, so k 0 asks for 7 to start the row on Sunday;
        // the C locale gives English names.
        QString name = c.dayName(k == 0 ? 7 : k, QLocale::LongFormat);
        if (shortNames) name = name.left(3);
        const int height = int(dayMetrics.height() * 1.5);
        p.drawText(QRect(box.left() + column * k, bandBottom - height, column, height),
                   Qt::AlignCenter, name);
        if (k > 0) p.drawLine(box.left() + column * k, bandBottom, box.left() + column * k, box.bottom());
    }
    // Integer division leaves any spare pixels below the last row.
    const int rowHeight = (box.bottom() - bandBottom) / month.rows;
    for (int r = 1; r < month.rows; ++r)
        p.drawLine(box.left(), bandBottom + rowHeight * r, box.right(), bandBottom + rowHeight * r);

    const QFont titleFont = MakeReportFont(QStringLiteral("Times Roman"), 14, kFontBold);
    p.setFont(titleFont);
    const QDate first(month.year, month.month, 1);
    p.drawText(QRect(box.left() + dx / 8, box.top() + dy / 8, box.width() - dx / 4, int(0.7 * dy)),
               Qt::AlignHCenter | Qt::AlignTop, c.toString(first, QStringLiteral("MMMM, yyyy")));

    const QFontMetrics numberMetrics(titleFont, const_cast<QPaintDevice*>(device));
    const QFont lineFont = MakeReportFont(QStringLiteral("Times Roman"), 6, 0);
    const QFontMetrics lineMetrics(lineFont, const_cast<QPaintDevice*>(device));
    const int timeWidth = lineMetrics.horizontalAdvance(QStringLiteral("99:99"));
    const int descLeft = lineMetrics.horizontalAdvance(QStringLiteral("99:99 "));
    // Only positions in the drawn rows are visited, and dateAt skips days that belong to the
    // neighbouring months.
    for (int pos = 0; pos < month.rows * 7; ++pos) {
        if (month.dateAt(pos) == 0) continue;
        const int inset = numberMetrics.height() / 2;
        QRect cell(box.left() + column * (pos % 7), bandBottom + rowHeight * (pos / 7),
                   pos % 7 == 6 ? box.right() - (box.left() + column * 6) : column, rowHeight);
        cell.setTop(cell.top() + inset);
        cell.setLeft(cell.left() + inset);
        p.setFont(titleFont);
        p.drawText(cell.left() + 2, cell.top() + 2 + numberMetrics.ascent(),
                   QString::number(month.days[pos]));
        p.setFont(lineFont);
        // The lines start one number height below the cell's inset top, clear of the day number.
        int y = cell.top() + numberMetrics.height();
        for (const QString& line : lines[pos]) {
            // Lines that do not fit in the cell are dropped, with no mark to show it.
            if (y + lineMetrics.height() > cell.bottom()) break;
            const int base = y + lineMetrics.ascent();
            const int room = cell.right() - cell.left();
            if (line.startsWith(QLatin1Char('2'))) {
                // A timed line reads "2 HHMM desc": mid(2, 4) is the time and mid(7) the
                // description after its space.
                const QString time = timeText(line.mid(2, 4).toInt());
                const QString shown = time.trimmed();
                // The time is right-aligned to the width of "99:99", so times of different widths
                // line up at the colon's right.
                p.drawText(cell.left() + timeWidth - lineMetrics.horizontalAdvance(shown), base, shown);
                p.drawText(cell.left() + descLeft, base,
                           fitted(lineMetrics, line.mid(7).trimmed(), room - descLeft));
            } else {
                // Untimed appointment and task lines drop their two-character prefix and use the
                // whole cell width.
                p.drawText(cell.left(), base, fitted(lineMetrics, line.mid(2).trimmed(), room));
            }
            y += lineMetrics.height();
        }
    }
}

bool PrintMonthCalendar(const MonthLayout& month, const MonthLines& lines, bool halfSheet) {
    ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
    // With no dialogs, or no device from setup, nothing is printed and the result is false.
    if (!dialogs) return false;
    std::unique_ptr<QPagedPaintDevice> device = dialogs->setupPrinter();
    if (!device) return false;
    QPainter painter(device.get());
    if (!painter.isActive()) return false;
    PaintMonthCalendar(painter, MonthPrintBox(*device, halfSheet), month, lines);
    // The result of end() says whether the page was finished.
    return painter.end();
}

}  // namespace tolvenix
