/*
 * Turns the selected ledger lines into the points of one graph. A walk with only the selection
 * tests sums each line into a TallyTable, keyed by provider code or by graph category name. Each
 * tally row then becomes a point with a rotating colour. While the total is not zero, the point's
 * label carries its percentage share; for the employee graphs the provider's name is looked up in
 * the employee file. A failed or cancelled walk, or one with no rows, returns without points.
 */
#include "billing/reports/graph_data.h"

#include <QDate>
#include <QLocale>
#include <cmath>

#include "billing/reports/financial_lines.h"
#include "billing/reports/tally_table.h"
#include "core/text/money.h"

namespace tolvenix {
namespace {

// Prints as the full month name, the day and the four-digit year.
QString FootDate(int32_t julian) {
    return QLocale(QLocale::English, QLocale::UnitedStates)
        .toString(QDate::fromJulianDay(julian), QStringLiteral("MMMM, d, yyyy"));
}

// Halves to even, as the shares are rounded.
long long RoundShare(double x) {
    return (long long)std::nearbyint(x);
}

}  // namespace

QColor GraphPointColor(int index) {
    static const QColor kColors[] = {QColor(255, 0, 0),   QColor(255, 255, 0), QColor(0, 128, 0),
                                     QColor(0, 0, 255),   QColor(0, 255, 255), QColor(255, 0, 255),
                                     QColor(128, 0, 0),   QColor(0, 0, 128),   QColor(128, 0, 128),
                                     QColor(0, 128, 128)};
    // There are ten colours, so index 10 starts again at red.
    return kColors[index % int(std::size(kColors))];
}

GraphOutcome CalculateGraphData(FinancialLines& lines, const PracticeReportSettings& practice,
                                ReportRunProgress* progress) {
    const FinancialReport report = lines.Options().report;
    TallyTable tally;
    auto walked = lines.ForEach(
        progress, FinancialLines::Tests::SelectionOnly, [&](const TranLine& line) {
            const CodeInfo& code = lines.Codes().find(line.code);
            // A code missing from the code book counts as not a payment: the billing graph takes
            // such a line and the receipts graph skips it.
            const bool payment = code.found && code.isPayment();
            switch (report) {
                case FinancialReport::GraphBillingByEmployee:
                    if (!payment) tally.Add(QString::fromStdString(line.employee), line.extended);
                    break;
                case FinancialReport::GraphReceiptsByEmployee:
                    // Receipts are summed with the line's amount negated, the opposite sign from
                    // the billing graph.
                    if (payment) tally.Add(QString::fromStdString(line.employee), -line.extended);
                    break;
                default:
                    // Category 0 and codes that are not found are left out. A category beyond the
                    // twenty names gets an empty name from value().
                    if (code.found && code.graphCategory >= 1)
                        tally.Add(practice.graphCategories.value(code.graphCategory - 1),
                                  line.extended);
                    break;
            }
        });
    GraphOutcome outcome;
    outcome.status = walked.status();
    // The cancel flag counts only when the walk itself succeeded.
    outcome.cancelled = walked.ok() && *walked;
    if (!walked.ok() || outcome.cancelled || tally.rows().empty()) return outcome;

    GraphData& data = outcome.data;
    data.title << practice.name;
    data.title << (report == FinancialReport::GraphBillingByEmployee    ? QStringLiteral("Billing By Employee")
                   : report == FinancialReport::GraphReceiptsByEmployee ? QStringLiteral("Receipts By Employee")
                                                                        : QStringLiteral("Practice Analysis"));
    const DateRange& dates = lines.Options().serviceDates;
    if (dates.from) data.foot << QStringLiteral("From: ") + FootDate(dates.from);
    if (dates.to) data.foot << QStringLiteral("To: ") + FootDate(dates.to);
    double total = 0;
    for (const TallyRow& row : tally.rows()) total += row.amount;
    // With a zero total there are no labels, which avoids dividing by zero; the points are still
    // added.
    const bool labelled = !IsZeroMoney(total);
    int index = 0;
    for (const TallyRow& row : tally.rows()) {
        GraphPoint point{row.amount, QString(), GraphPointColor(index++)};
        if (labelled) {
            const QString share =
                QStringLiteral(" %1%").arg(RoundShare(row.amount * 100 / total));
            if (report == FinancialReport::GraphPracticeAnalysis) {
                point.label = row.name + share;
            } else {
                // A provider not on file keeps the code as the label; a failed read is kept in
                // lines.failure().
                const auto name = lines.Employee(row.name.toStdString());
                QString who = row.name;
                if (name.found) {
                    who = name.first + ' ';
                    // A non-blank middle name is printed followed by ". ", between the first and
                    // last names.
                    if (!name.middle.trimmed().isEmpty()) who += name.middle + QStringLiteral(". ");
                    who += name.last;
                }
                point.label = who + share;
            }
        }
        data.points.push_back(point);
    }
    outcome.status = lines.failure();  // an employee's name
    return outcome;
}

}  // namespace tolvenix
