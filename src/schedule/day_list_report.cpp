/*
 * Lays the day list out as a report: fonts, title and headings first, then one line per work-table
 * row in table order, each followed by its notes that are not blank, one per line. PrintDayList
 * sets the writer to spool into the preview, runs WriteDayListReport and closes with EndReport
 * only when that succeeded.
 */
#include "schedule/day_list_report.h"

#include <QLocale>
#include <iterator>

namespace tolvenix {

bool WriteDayListReport(TReportForm& w, db::Cursor& table, const QString& employeeName,
                        const QDate& date) {
    w.Fonts[1] = ReportFont{QStringLiteral("Arial"), 14, kFontBold, kColorBlack};
    w.Fonts[2] = ReportFont{QStringLiteral("Arial"), 9, kFontBold, kColorBlack};
    w.Fonts[3] = ReportFont{QStringLiteral("Arial"), 8, kFontItalic, kColorBlack};
    w.ReportTitle = QStringLiteral("Daily Appointments & Tasks");
    // Half-inch margins: the 540 points of the columns below fit a letter page's width.
    w.MarginSet(0.5, 0.5, 0.5, 0.5);
    // BeginReport comes before any heading is set, so a writer that cannot begin returns false
    // with no headings laid out.
    if (!w.BeginReport()) return false;
    // An English locale keeps the day and month names the same whatever the system language is.
    const QString day = QLocale(QLocale::English).toString(date, QStringLiteral("dddd, MMMM d, yyyy"));
    w.SetHeading(2, 0, 540, QStringLiteral("{NAME}"), 1, 2);
    w.HeadingNewLine();
    w.SetHeading(2, 0, 540, QStringLiteral("Appointments for %1").arg(employeeName), 1, 1);
    w.HeadingNewLine();
    w.SetHeading(2, 0, 540, day, 1, 0);
    w.HeadingNewLine();
    w.HeadingNewLine();
    struct Column { double x, width; const char* title; };
    // Each column starts 2 points after the previous one ends: Time spans 0 to 58 and Appointment
    // starts at 60. Length ends at 498 + 42 = 540, the full heading width.
    const Column columns[] = {{0, 58, "Time"},       {60, 196, "Appointment"},
                              {258, 78, "Status"},   {338, 60, "Patient"},
                              {400, 96, "Procedure"}, {498, 42, "Length"}};
    for (const Column& c : columns)
        w.SetHeading(2, c.x, c.width, QString::fromLatin1(c.title), 0, 2);
    w.HeadingNewLine();
    w.HeadingNewLine();

    // A failed move ends the loop just as the end of the table does.
    for (db::Status s = table.first(); s && !table.eof(); s = table.next()) {
        const QString desc = QString::fromStdString(table.asString("DESC"));
        // A row with no description inside a longer appointment (LEN_FLAG) prints "  |" so that
        // the continuation shows as a bar.
        const QString text = desc.isEmpty() && table.asBool("LEN_FLAG") ? QStringLiteral("  |")
                                                                        : desc;
        const QString cells[] = {QString::fromStdString(table.asString("TIME_STR")), text,
                                 QString::fromStdString(table.asString("STATUS")),
                                 QString::fromStdString(table.asString("PATIENT")),
                                 QString::fromStdString(table.asString("PROCEDURE")),
                                 QString::fromStdString(table.asString("LENGTH"))};
        // cells and columns have six entries each in the same order, so index c pairs a value with
        // its column.
        for (size_t c = 0; c < std::size(columns); ++c)
            w.SetColumnPos(columns[c].x, columns[c].width, cells[c], 0, 0);
        w.NewLine();
        auto notes = table.memoText("NOTES");
        if (notes && !notes->empty()) {
            // Note lines are trimmed and placed at x 74 with width 460, ending at 534, inside the
            // 540-point width.
            for (const QString& line : QString::fromStdString(*notes).split(QLatin1Char('\n'))) {
                if (line.trimmed().isEmpty()) continue;
                w.SetColumnPos(74, 460, line.trimmed(), 0, 3);
                w.NewLine();
            }
        }
    }
    return true;
}

bool PrintDayList(db::Cursor& table, const QString& employeeName, const QDate& date) {
    TReportForm writer;
    // Spooling with preview sends the finished report to the preview rather than straight to a
    // printer.
    writer.SpoolMode = true;
    writer.PreviewMode = true;
    if (!WriteDayListReport(writer, table, employeeName, date)) return false;
    return writer.EndReport();
}

}  // namespace tolvenix
