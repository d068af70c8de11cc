// The insurance payment analysis: for bills whose insurers have all paid, what was billed per
// procedure code and what the insurers paid against it, with averages.
#include <cmath>

#include "billing/reports/financial_run.h"
#include "billing/reports/report_formats.h"
#include "billing/reports/tally_table.h"
#include "core/reports/report_writer.h"
#include "core/text/currency_text.h"
#include "core/text/money.h"

namespace tolvenix {
namespace {

// A count within 0.0001 of zero gives 0 instead of dividing; otherwise the quotient is passed
// through RoundMoney.
double Average(double amount, double count) {
    return std::abs(count) < 0.0001 ? 0 : RoundMoney(amount / count);
}

// The bill is billed to at least one insurer and every billed insurer has paid; with an
// insurance company range, the primary insurer is billed and inside it.
bool BillQualifies(const BillInfo* bill, const CodeRange& insurers) {
    // A null bill never qualifies, whether the walk did not look it up or the bill is not on file.
    if (!bill) return false;
    bool billed = false;
    for (int n = 0; n < 3; ++n) {
        if (!bill->insBill[n]) continue;
        // Example: billed to insurers 1 and 3 but paid only by insurer 1 gives false.
        if (!bill->insPaid[n]) return false;
        billed = true;
    }
    if (!billed) return false;
    // The guarantor range is used here as the insurer range. A bill not billed to its primary
    // insurer fails once a range is given.
    if (insurers.active()) return bill->insBill[0] && InCodeRange(bill->ins1Code, insurers);
    return true;
}

}  // namespace

BodyOutcome PrintReimbursementAnalysis(FinancialReportFrame& frame, FinancialRunContext& run) {
    TReportForm& r = frame.Report();
    // Eleven writer columns: text in 0, 2, … 10, with the description taking what the page leaves.
    frame.SetColumns({60, 0, 60, 60, 60, 60});
    frame.Heading(QStringLiteral("Insurance Payment Analysis"), [&r] {
        const char* const first[] = {"", "", "Billed", "Average", "Insurance", "Average"};
        const char* const second[] = {"Code",    "Description", "Charges",
                                      "Charge",  "Payments",    "Payment"};
        // The first heading line sits only over the four amount columns, so it starts at index 2.
        for (int i = 2; i < 6; ++i)
            r.SetHeading(1, i * 2, 0, QString::fromLatin1(first[i]), kCentre, kFontBodyBold);
        r.HeadingNewLine();
        for (int i = 0; i < 6; ++i)
            r.SetHeading(1, i * 2, 0, QString::fromLatin1(second[i]), kCentre, kFontBodyBold);
        r.HeadingNewLine();
    });
    TallyTable tally;
    CodeBook& codes = run.lines.Codes();
    auto walked = run.lines.ForEach(
        run.progress, FinancialLines::Tests::TranOK, [&](const TranLine& line) {
            // line.bill is set because this walk runs TranOK, which looks the bill up.
            if (!BillQualifies(line.bill, run.options.guarantors)) return;
            // A line whose item has no first line is skipped.
            const auto first = run.lines.FirstLineOfItem(line.invoice, line.item);
            if (!first) return;
            const CodeInfo& procedure = codes.find(first->second);
            // Only items whose first line's code is a "CH" code are tallied.
            if (!procedure.found || procedure.type != "CH") return;
            const CodeInfo& own = codes.find(line.code);
            // The lines after an item's first line are the ones applied to it; of those only
            // the insurance payments count.
            const bool applied = line.recno != first->first;
            if (applied && !(own.found && own.type == "IP")) return;
            // The row key is the first line's procedure code, passed together with the line's own
            // code type, amount and units.
            tally.SetItem(first->second, own.type, line.extended, line.units);
        });
    for (const TallyRow& row : tally.rows()) {
        r.SetColumn(0, row.name, kLeftAlign, kFontBody);
        const CodeInfo& code = codes.find(row.name.toStdString());
        // The description is printed only for codes found in the book, and never for kOtherRow.
        if (code.found && row.name != kOtherRow) r.SetColumn(2, code.desc, kLeftAlign, kFontBody);
        r.SetColumn(4, CurrencyText(row.amount), kRightAlign, kFontBody);
        r.SetColumn(6, CurrencyText(Average(row.amount, row.count)), kRightAlign, kFontBody);
        r.SetColumn(8, CurrencyText(row.paidAmount), kRightAlign, kFontBody);
        r.SetColumn(10, CurrencyText(Average(row.paidAmount, row.paidCount)), kRightAlign,
                    kFontBody);
        r.NewLine();
    }
    // The rules and totals are printed only when there is at least one row.
    if (!tally.rows().empty()) {
        // Rules over the four amount columns only, one above the totals and one below.
        auto rules = [&r](const char* kind) {
            for (int column : {4, 6, 8, 10})
                r.SetColumn(column, QString::fromLatin1(kind), kRightAlign, kFontBodyBold);
            r.NewLine();
        };
        const TallyTotals& t = tally.totals();
        rules("\\-");
        r.SetColumn(2, QStringLiteral("Totals"), kRightAlign, kFontBodyBold);
        // The total averages divide by the totals' charge and payment units, not by the row
        // counts.
        r.SetColumn(4, CurrencyText(t.chargeAmount), kRightAlign, kFontBody);
        r.SetColumn(6, CurrencyText(Average(t.chargeAmount, t.chargeUnits)), kRightAlign,
                    kFontBody);
        r.SetColumn(8, CurrencyText(t.paymentAmount), kRightAlign, kFontBody);
        r.SetColumn(10, CurrencyText(Average(t.paymentAmount, t.paymentUnits)), kRightAlign,
                    kFontBody);
        r.NewLine();
        rules("\\=");
    }
    // After a successful walk the status is lines.failure(), which also covers the code lookups
    // made while printing the rows.
    return {walked.ok() && *walked, walked.ok() ? run.lines.failure() : walked.status()};
}

}  // namespace tolvenix
