/*
 * Checks schedule printing from start to finish. A week grid of appointments is written to a
 * spooling report writer, printed from its preview to a PDF printer, and the PDF is read back with
 * pdfinfo and pdftotext. A month calendar is printed the same way on a full and on a half sheet.
 * Each test installs a PdfReportPrinter through ReportPrinterDialogs so that the print lands in a
 * file, and TearDown uninstalls it.
 */
#include <QRegularExpression>

#include "core/report_test_support.h"
#include "core/reports/report_printer.h"
#include "schedule/views/month_print.h"
#include "schedule/views/view_report.h"

namespace tolvenix::test {
namespace {

class ViewPrintTest : public ReportTest {
protected:
    // The installed printer is a local of the test body, so the pointer is cleared before the base
    // teardown runs.
    void TearDown() override {
        ReportPrinterDialogs::install(nullptr);
        ReportTest::TearDown();
    }
    // If pdfinfo prints no Pages line, the capture is empty and toInt gives 0, so a caller's page
    // checks fail instead of looping over pages.
    static int pages(const QString& pdf) {
        static const QRegularExpression count("Pages:\\s+(\\d+)");
        return count.match(QString::fromUtf8(RunTool("pdfinfo", {pdf}))).captured(1).toInt();
    }
    // Equal -f and -l extract just that page, -layout keeps columns in place, and "-" sends the
    // text to standard output, which RunTool returns.
    static QString pageText(const QString& pdf, int page) {
        return QString::fromUtf8(RunTool(
            "pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), pdf, "-"}));
    }
};

ApptSlot booked(int time, const QString& desc, int length, uint32_t recno) {
    ApptSlot s;
    s.time = time;
    s.desc = desc;
    s.length = length;
    s.recno = recno;
    return s;
}

TEST_F(ViewPrintTest, WeekPrintHasHeadingsOnEveryPageAndOneEntryPerAppointment) {
    // Columns 0 and 6 stay empty, and days 1 to 5 get three bookings each, 15 in all, with record
    // numbers 1 to 15.
    QList<ViewColumnAppts> days(7);
    QStringList names;
    uint32_t recno = 0;
    for (int d = 1; d <= 5; ++d)
        for (int t : {700, 1015, 1500}) {
            const QString name = QStringLiteral("Patient%1x%2").arg(d).arg(t);
            days[d].singles.append(booked(t, name, 30, ++recno));
            names.append(name);
        }
    ViewGridOptions options;
    options.settings = {5, 600, 1800};  // 145 rows: more than one page
    const ViewGrid grid = BuildViewGrid(days, options);

    TReportForm writer;
    writer.SpoolMode = true;
    SetWeekReportFonts(writer);
    ViewReport report;
    report.title = kWeeklyScheduleTitle + QStringLiteral("Helen Adams");
    // Columns 0 and 6 are left out, which the check that no page shows "Sun" relies on.
    report.columns = {1, 2, 3, 4, 5};  // the five-day week
    report.headings = {"Mon Jan 5", "Tue Jan 6", "Wed Jan 7", "Thu Jan 8", "Fri Jan 9"};
    // The longest name, such as Patient5x1015, has 13 characters, so the 15-character cut keeps
    // every name whole and the count below can match it.
    report.cellText = [&](int c, int r) { return grid.cell(c, r).desc.left(15); };
    ASSERT_TRUE(WriteViewReport(writer, grid, report));
    ASSERT_TRUE(writer.EndReport());
    const QString pdf = path("week.pdf");
    PdfReportPrinter printer(pdf);
    ReportPrinterDialogs::install(&printer);
    ASSERT_TRUE(PrintFromPreview(*writer.Document()));

    const int count = pages(pdf);
    ASSERT_GE(count, 2);
    QString all;
    for (int page = 1; page <= count; ++page) {
        const QString text = pageText(pdf, page);
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("Maple Street Dental"));
        EXPECT_TRUE(text.contains(QStringLiteral("Page %1").arg(page)));
        EXPECT_TRUE(text.contains("Weekly Schedule - Helen Adams"));
        EXPECT_TRUE(text.contains("Mon Jan 5"));
        EXPECT_FALSE(text.contains("Sun"));
        all += text;
    }
    // Each name appears exactly once over all pages, so a booking that spans several rows or a
    // page break is not printed twice.
    for (const QString& name : names) EXPECT_EQ(all.count(name.left(15)), 1) << name.toStdString();
    EXPECT_TRUE(all.contains("07:00 am"));
    EXPECT_TRUE(all.contains("10:15"));
    EXPECT_TRUE(all.contains("03:00 pm"));
}

TEST_F(ViewPrintTest, MonthCalendarPrint) {
    const MonthLayout month = LayoutMonth(20260115);
    MonthLines lines;
    lines[month.positionOf(5)] = {"0 Team meeting", "1 Order gloves", "2 0900 Adams check-up",
                                  "2 1430 Baker crown"};
    // The half sheet prints short weekday names only, and its narrow cells cut each line to what
    // fits, as the checks below show.
    for (const bool half : {false, true}) {
        const QString pdf = path(half ? "half.pdf" : "month.pdf");
        PdfReportPrinter printer(pdf);
        ReportPrinterDialogs::install(&printer);
        ASSERT_TRUE(PrintMonthCalendar(month, lines, half));
        EXPECT_EQ(pages(pdf), 1);
        const QString text = QString::fromUtf8(RunTool("pdftotext", {pdf, "-"}));
        SCOPED_TRACE(text.toStdString());
        EXPECT_TRUE(text.contains("January, 2026"));
        EXPECT_EQ(text.contains("Wednesday"), !half);
        EXPECT_TRUE(text.contains("Wed"));
        // A line is shortened to its cell, which on the half sheet is narrow.
        EXPECT_TRUE(text.contains(half ? "Team" : "Team meeting"));
        EXPECT_TRUE(text.contains(half ? "Order" : "Order gloves"));
        EXPECT_TRUE(text.contains("9:00"));
        EXPECT_TRUE(text.contains("2:30"));
        EXPECT_TRUE(text.contains("31"));
    }
    // A string with '2' after 24 spaces counts as a half sheet, and an empty one does not.
    EXPECT_TRUE(MonthHalfSheet(QString(24, QLatin1Char(' ')) + QLatin1Char('2')));
    EXPECT_FALSE(MonthHalfSheet(QString()));
}

}  // namespace
}  // namespace tolvenix::test
