// The inventory cost of goods sold: count, cost and sales of every inventory code among the
// selected lines.
#include "billing/reports/financial_run.h"
#include "billing/reports/report_formats.h"
#include "billing/reports/tally_table.h"
#include "core/reports/report_writer.h"
#include "core/text/currency_text.h"

namespace tolvenix {

// Writes one row per inventory code found among the lines that pass TranOK, then a totals row, and
// returns the walk's cancel answer together with the first failure.
BodyOutcome PrintCOGS(FinancialReportFrame& frame, FinancialRunContext& run) {
    TReportForm& r = frame.Report();
    frame.SetColumns({72, 0, 72, 72, 54, 54, 54});
    frame.Heading(
        QStringLiteral("Inventory Cost of Goods Sold"),
        [&r] {
            const char* const names[] = {"Code",  "Description", "G/L Asset",  "G/L C.O.G.S.",
                                         "Count", "Total Cost",  "Total Sales"};
            // The seven headings sit on the even column indices 0 to 12, the same ones the body
            // rows fill.
            for (int i = 0; i < 7; ++i)
                r.SetHeading(1, i * 2, 0, QString::fromLatin1(names[i]), kCentre, kFontBodyBold);
            r.HeadingNewLine();
            for (int i = 0; i < 7; ++i)
                r.SetHeading(1, i * 2, 0, QStringLiteral("\\-"), kRightAlign, kFontBodyBold);
            r.HeadingNewLine();
        },
        false);
    // Every passing line goes into the tally by its code, whatever the code's type; the inventory
    // test comes only when rows are printed.
    TallyTable tally;
    auto walked = run.lines.ForEach(run.progress, FinancialLines::Tests::TranOK,
                                    [&](const TranLine& line) {
                                        tally.SetTran(line.code, run.lines.Codes().find(line.code),
                                                      line.extended, line.units);
                                    });
    // A cost method of A prices by average cost; any other value prices by standard cost.
    const bool averageCost = run.practice.costMethod == QLatin1String("A");
    double count = 0, cost = 0, sales = 0;
    for (const TallyRow& row : tally.rows()) {
        if (!row.inventory) continue;
        // The code book answers from its cache, so this second lookup reads nothing new from the
        // file.
        const CodeInfo& code = run.lines.Codes().find(row.name.toStdString());
        // Cost is the unit cost times the tallied count: average cost 2.50 over a count of 4 gives
        // 10.00. Sales is the tally's own amount for the code.
        const double rowCost = (averageCost ? code.avgCost : code.stdCost) * row.count;
        r.SetColumn(0, row.name, kLeftAlign, kFontBody);
        r.SetColumn(2, code.desc, kLeftAlign, kFontBody);
        r.SetColumn(4, code.glInventory, kLeftAlign, kFontBody);
        r.SetColumn(6, code.glCogs, kLeftAlign, kFontBody);
        r.SetColumn(8, FormatCount(row.count), kRightAlign, kFontBody);
        r.SetColumn(10, CurrencyText(rowCost), kRightAlign, kFontBody);
        r.SetColumn(12, CurrencyText(row.amount), kRightAlign, kFontBody);
        r.NewLine();
        count += row.count;
        cost += rowCost;
        sales += row.amount;
    }
    // Writes the given mark in the count, cost and sales columns and ends the row; used above and
    // below the totals.
    auto rules = [&r](const char* kind) {
        for (int column : {8, 10, 12})
            r.SetColumn(column, QString::fromLatin1(kind), kRightAlign, kFontBodyBold);
        r.NewLine();
    };
    rules("\\-");
    // Right-aligned so that it ends where the count column begins (the gap column before it is
    // too narrow to hold the word).
    r.SetColumnPos(0, r.columnLeft(8), QStringLiteral("Totals"), kRightAlign, kFontBodyBold);
    r.SetColumn(8, FormatCount(count), kRightAlign, kFontBody);
    r.SetColumn(10, CurrencyText(cost), kRightAlign, kFontBody);
    r.SetColumn(12, CurrencyText(sales), kRightAlign, kFontBody);
    r.NewLine();
    rules("\\=");
    // A walk that failed gives its own status; otherwise the first failure recorded by the lines
    // or their code book.
    return {walked.ok() && *walked, walked.ok() ? run.lines.failure() : walked.status()};
}

}  // namespace tolvenix
