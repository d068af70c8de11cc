#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/reports/report_writer.h"
#include "schedule/views/view_grid.h"

namespace tolvenix {

// The week or group printout of a grid: the practice name and page number, the titles, then a
// time column and one column per shown grid column, one print line per grid row with a light
// rule after each time.
struct ViewReport {
    QString title;        // centred, font 2
    QString subtitle;     // centred, font 1; none when empty
    QList<int> columns;   // the grid columns printed, in order
    QStringList headings; // one per printed column
    bool weekWidths = true;  // week: width / columns less 1; group: width / columns
    // The text of a cell that holds an appointment.
    std::function<QString(int column, int row)> cellText;
};

// The fonts each printout uses (0 to 3).
void SetWeekReportFonts(TReportForm& writer);
void SetGroupReportFonts(TReportForm& writer);

// Writes the report; false when the writer could not begin.
bool WriteViewReport(TReportForm& writer, const ViewGrid& grid, const ViewReport& report);

// The time column of a print line: "%2.2d:%2.2d" on the 12-hour clock with " am"/" pm" on the
// full hour, a ditto mark for a repeated time, empty for an untimed row.
QString ReportRowTime(const ViewGrid& grid, int row);

inline const QString kWeeklyScheduleTitle = QStringLiteral("Weekly Schedule - ");
inline const QString kGroupScheduleTitle = QStringLiteral("Group Schedule");

}  // namespace tolvenix
