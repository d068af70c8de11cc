/*
 * Holds the table of report captions and help contexts, together with the text builders for the
 * report footer and the heading date. FromFirm reads the practice record into
 * PracticeReportSettings. FooterLine1 stamps the print time and the practice's footer text,
 * FooterLine2 names the active selection ranges, and GetReportDateStr picks the date shown under
 * the title. ReportInfo indexes the table by the enum's numeric value, so the table's rows must
 * stay in the enum's order.
 */
#include "billing/reports/financial_report_options.h"

#include <QLocale>
#include <array>

#include "billing/reports/report_formats.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/shell/clock.h"
#include "core/text/field_text.h"

namespace tolvenix {
namespace {

// The three graphs share one help context and progress caption; the insurance payment analysis has
// no help page (-1).
const std::array<FinancialReportInfo, 8> kReports = {{
    {QStringLiteral("Print Day Sheet"), 19, QStringLiteral("Day Sheet")},
    {QStringLiteral("Print Transaction Journal"), 20, QStringLiteral("Transaction Journal")},
    {QStringLiteral("Print Practice Analysis"), 21, QStringLiteral("Practice Analysis")},
    {QStringLiteral("Print Inventory Cost of Goods Sold"), 25, QStringLiteral("Cost of Goods Sold")},
    {QStringLiteral("Graph Billing by Employee"), 27, QStringLiteral("Calculate Graph Data")},
    {QStringLiteral("Graph Receipts by Employee"), 27, QStringLiteral("Calculate Graph Data")},
    {QStringLiteral("Graph Practice Analysis"), 27, QStringLiteral("Calculate Graph Data")},
    {QStringLiteral("Print Insurance Payment Analysis"), -1,
     QStringLiteral("Reimbursement Analysis")},
}};

// A blank end is left out. For example, "Providers" with only "A" typed in From gives "Providers
// From: A", and with both ends blank it gives just the label.
QString RangeText(const QString& label, const QString& from, const QString& to) {
    QString text = label;
    if (!from.isEmpty()) text += QStringLiteral(" From: ") + from;
    if (!to.isEmpty()) text += QStringLiteral(" To: ") + to;
    return text;
}

QString RangeText(const QString& label, const DateRange& range) {
    return RangeText(label, dateText(range.from), dateText(range.to));
}

}  // namespace

// There is no bounds check, so the value must be one of the eight reports.
const FinancialReportInfo& ReportInfo(FinancialReport report) {
    return kReports[size_t(report)];
}

bool IsGraph(FinancialReport report) {
    return report == FinancialReport::GraphBillingByEmployee ||
           report == FinancialReport::GraphReceiptsByEmployee ||
           report == FinancialReport::GraphPracticeAnalysis;
}

db::Result<PracticeReportSettings> PracticeReportSettings::FromFirm(TFileForm& files) {
    PracticeReportSettings s;
    // "S" stays in place when the practice record has no row or when INV_COST is blank.
    s.costMethod = QStringLiteral("S");
    auto record = PracticeRecord(files);
    if (!record) return record.status();
    // A failed read returns its status. A missing practice row returns the defaults, with no name,
    // footer text or graph categories.
    if (!*record) return s;
    db::Cursor* firm = *record;
    s.name = QString::fromStdString(firm->asString("NAME")).trimmed();
    // OPTIONS1 is cut to 40 characters before trimming, so spaces inside that cut still count
    // toward the 40.
    s.footerText = QString::fromStdString(firm->asString("OPTIONS1")).left(40).trimmed();
    const QString cost = QString::fromStdString(firm->asString("INV_COST")).trimmed().toUpper();
    if (!cost.isEmpty()) s.costMethod = cost.left(1);
    // Exactly twenty entries, blanks included, so graph category n always reads index n − 1.
    for (int n = 1; n <= 20; ++n)
        s.graphCategories << QString::fromStdString(firm->asString("GRAPH" + std::to_string(n)));
    return s;
}

QString FooterLine1(const PracticeReportSettings& practice) {
    // The locale is fixed, so the stamp reads the same whatever the system locale is.
    const QDateTime now = Clock::instance().now();
    QString line = QStringLiteral("Print Date: ") +
                   QLocale(QLocale::English, QLocale::UnitedStates)
                       .toString(now, QStringLiteral("MM/dd/yy hh:mm ap"));
    if (!practice.footerText.isEmpty()) line += QStringLiteral("  ") + practice.footerText;
    return line;
}

QString FooterLine2(const TranJournalOptions& o) {
    QStringList parts;
    if (o.employees.active())
        parts << RangeText(QStringLiteral("Employees"), o.employees.from, o.employees.to);
    if (o.providers.active())
        parts << RangeText(QStringLiteral("Providers"), o.providers.from, o.providers.to);
    // The footer names only one date range: service dates first, then billing dates, then entry
    // dates.
    if (o.serviceDates.active())
        parts << RangeText(QStringLiteral("Service Dates"), o.serviceDates);
    else if (o.billDates.active())
        parts << RangeText(QStringLiteral("Billing Dates"), o.billDates);
    else if (o.entryDates.active())
        parts << RangeText(QStringLiteral("Entry Dates"), o.entryDates);
    return parts.join(QStringLiteral(", "));
}

QString GetReportDateStr(const TranJournalOptions& o) {
    // A To of 0 is a blank edit, so a range that has only a From date falls through to the next
    // choice.
    if (o.serviceDates.to != 0) return LongDateText(o.serviceDates.to);
    if (o.billDates.to != 0) return LongDateText(o.billDates.to);
    // Today's date, converted to the same Julian day number the date edits use.
    return LongDateText(int32_t(Clock::instance().now().date().toJulianDay()));
}

}  // namespace tolvenix
