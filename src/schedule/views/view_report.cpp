/*
 * Prints a built ViewGrid as the week or group schedule through a TReportForm. WriteViewReport
 * sets the margins and begins the report. It lays out the page headings (practice name, page,
 * title, optional subtitle, then the column titles and a rule) and writes one print line per grid
 * row. Occupied cells are filled by the ViewReport's cellText callback, and ReportRowTime supplies
 * the time column. The font functions fill the four slots that the headings and lines name by
 * number.
 */
#include "schedule/views/view_report.h"

namespace tolvenix {

// Font 0 prints the rows and the page number, font 1 the subtitle and column titles, font 2 the
// title and font 3 the practice name.
void SetWeekReportFonts(TReportForm& w) {
    w.Fonts[0] = ReportFont{QStringLiteral("Times Roman"), 8, 0, kColorBlack};
    w.Fonts[1] = ReportFont{QStringLiteral("Arial"), 8, kFontBold, kColorBlack};
    w.Fonts[2] = ReportFont{QStringLiteral("Arial"), 12, kFontBold, kColorBlack};
    w.Fonts[3] = ReportFont{QStringLiteral("Times Roman"), 14, kFontBold, kColorBlack};
}

// The group printout keeps the week fonts and only enlarges font 1 to 10 points.
void SetGroupReportFonts(TReportForm& w) {
    SetWeekReportFonts(w);
    w.Fonts[1] = ReportFont{QStringLiteral("Arial"), 10, kFontBold, kColorBlack};
}

QString ReportRowTime(const ViewGrid& grid, int row) {
    const int t = grid.rowTimes[row];
    if (t == 0) return {};
    if (row > 0 && grid.rowTimes[row - 1] == t) return QStringLiteral("\" ");
    // Times are HHMM integers: 1330 gives hour 13, printed "01:30 " with no suffix; 900 prints
    // "09:00 am"; 1200 keeps hour 12 and prints "12:00 pm".
    int hour = t / 100;
    if (hour > 12) hour -= 12;
    QString text = QStringLiteral("%1:%2 ")
                       .arg(hour, 2, 10, QLatin1Char('0'))
                       .arg(t % 100, 2, 10, QLatin1Char('0'));
    if (t % 100 == 0) text += t < 1200 ? QStringLiteral("am") : QStringLiteral("pm");
    return text;
}

bool WriteViewReport(TReportForm& w, const ViewGrid& grid, const ViewReport& report) {
    w.MarginSet(0.5, 0.5, 0.5, 0.5);
    if (!w.BeginReport()) return false;
    // The printable width in points is the page width in inches, less the two half-inch margins,
    // times 72.
    const double width = (w.PageWidth - 1.0) * 72;
    const int count = int(report.columns.size()) + 1;
    // The time column is one inch, and each print column gets an equal share counted with the time
    // column. Example: width 540 with 7 columns gives 540 / 8 = 67.5, so 66 points for the week
    // view and 67 for the group view.
    const double column = report.weekWidths ? int(width / count - 1) : int(width / count);
    auto x = [&](int i) { return i == 0 ? 0.0 : 72.0 + (i - 1) * column; };
    auto cellWidth = [&](int i) { return i == 0 ? 72.0 : column; };

    w.SetHeading(2, 0, width, QStringLiteral("{NAME}"), 1, 3);
    w.SetHeading(2, 0, width, QStringLiteral("{PAGE}"), 2, 0);
    w.HeadingNewLine();
    w.SetHeading(2, 0, width, report.title, 1, 2);
    w.HeadingNewLine();
    if (!report.subtitle.isEmpty()) {
        w.SetHeading(2, 0, width, report.subtitle, 1, 1);
        w.HeadingNewLine();
    }
    w.HeadingNewLine();
    w.HeadingNewLine();
    w.SetHeading(2, x(0), cellWidth(0), QStringLiteral("Time"), 0, 1);
    for (int i = 0; i < report.headings.size(); ++i)
        w.SetHeading(2, x(i + 1), cellWidth(i + 1), report.headings[i], 0, 1);
    w.HeadingNewLine();
    w.SetHeading(2, 0, width, QStringLiteral("\\-"), 0, 0);
    w.HeadingNewLine();

    // A print column maps to grid column report.columns[i]. The rule line follows only the last
    // row of each time, so rows sharing a time print together above one rule.
    for (int r = 0; r < grid.rowCount(); ++r) {
        w.SetColumnPos(x(0), cellWidth(0), ReportRowTime(grid, r), 0, 0);
        for (int i = 0; i < report.columns.size(); ++i) {
            const ViewCell& cell = grid.cell(report.columns[i], r);
            QString text;
            // Only a cell holding an appointment calls cellText. An empty cell inside a longer
            // appointment prints "*", and any other empty cell prints blank.
            if (cell.recno != 0)
                text = report.cellText(report.columns[i], r);
            else if (cell.within)
                text = QStringLiteral("*");
            w.SetColumnPos(x(i + 1), cellWidth(i + 1), text, 0, 0);
        }
        w.NewLine();
        if (r + 1 == grid.rowCount() || grid.rowTimes[r + 1] != grid.rowTimes[r]) {
            w.SetColumnPos(0, width, QStringLiteral("\\."), 0, 0);
            w.NewLine();
        }
    }
    return true;
}

}  // namespace tolvenix
