// The practice analysis: amount, count and share of every billing code in a charge and a
// payment section, with the accounting totals by code type. The day sheet prints it after its
// journal on the same report.
#include <algorithm>
#include <vector>

#include "billing/reports/financial_run.h"
#include "billing/reports/report_formats.h"
#include "billing/reports/tally_table.h"
#include "core/reports/report_writer.h"
#include "core/text/currency_text.h"
#include "core/text/money.h"

namespace tolvenix {
namespace {

// Left edge of the right-aligned labels in the accounting totals; the block's own heading starts
// kLabelWidth before the page width instead.
constexpr double kLabelX = 300;
constexpr double kLabelWidth = 144;

// Prints both sections from one TallyTable, filled in a single walk of the run's lines. print() is
// the only entry point, and each printer serves one run.
class PracticeAnalysisPrinter {
public:
    PracticeAnalysisPrinter(FinancialReportFrame& frame, FinancialRunContext& run, bool daySheet)
        : m_frame(frame), m_r(frame.Report()), m_run(run), m_daySheet(daySheet) {}

    BodyOutcome print() {
        if (m_daySheet) m_frame.SetMargins();  // the summaries start on a page of their own
        // Six column widths. Cells and headings address them by even indices 0 to 10, so 6 is
        // Amount, 8 Count and 10 Percent.
        m_frame.SetColumns({54, 0, 100, 54, 54, 54});
        // The pointer Heading returns is kept so the title can be switched to the payment one
        // before the page break between the sections.
        QString* title = m_frame.Heading(m_daySheet ? QStringLiteral("Day Sheet - Charge Summary")
                                                    : QStringLiteral("Practice Analysis"),
                                         [this] { columnHeadings(); });
        // One walk over the lines passing TranOK fills the tally. A code not on file still reaches
        // SetTran, with an unfound CodeInfo.
        auto walked = m_run.lines.ForEach(
            m_run.progress, FinancialLines::Tests::TranOK, [this](const TranLine& line) {
                m_tally.SetTran(line.code, m_run.lines.Codes().find(line.code), line.extended,
                                line.units);
            });
        // Charges print first, then payments on a new page. The accounting totals follow only when
        // every tallied line had one of the six code types.
        const TallyTotals& totals = m_tally.totals();
        section(false, totals.chargeAmount, totals.chargeUnits);
        *title = m_daySheet ? QStringLiteral("Day Sheet - Payment Summary")
                            : QStringLiteral("Payments Summary");
        m_r.PageBreak();
        section(true, totals.paymentAmount, totals.paymentUnits);
        if (totals.reconciled()) accountingTotals();
        // Success needs the walk to finish and yield true. The status is the walk's own error when
        // it failed, else any failure the line source recorded.
        return {walked.ok() && *walked, walked.ok() ? m_run.lines.failure() : walked.status()};
    }

private:
    void columnHeadings() {
        const char* const names[] = {"Code", "Description", "General Ledger",
                                     "Amount", "Count",       "Percent"};
        for (int i = 0; i < 6; ++i)
            m_r.SetHeading(1, i * 2, 0, QString::fromLatin1(names[i]), kCentre, kFontBodyBold);
        m_r.HeadingNewLine();
    }

    // Prints one section's rows sorted by name ignoring case, then a totals line between rules.
    // The stable sort keeps creation order among names that differ only in case.
    void section(bool payments, double total, double count) {
        std::vector<const TallyRow*> rows;
        for (const TallyRow& row : m_tally.rows())
            if (row.isPayment == payments) rows.push_back(&row);
        std::stable_sort(rows.begin(), rows.end(), [](const TallyRow* a, const TallyRow* b) {
            return a->name.compare(b->name, Qt::CaseInsensitive) < 0;
        });
        // Payment rows hold raw EXTENDED, which is negative, while the payment total is its
        // positive negation; the sign brings rows in line. A payment row of -150 under a total of
        // 600 prints 150.00 and 25.00%.
        const double sign = payments ? -1 : 1;
        for (const TallyRow* row : rows) {
            m_r.SetColumn(0, row->name, kLeftAlign, kFontBody);
            const CodeInfo& code = m_run.lines.Codes().find(row->name.toStdString());
            // The "Other" row gets no description or ledger, even if a code of that name is on
            // file.
            if (code.found && row->name != kOtherRow) {
                m_r.SetColumn(2, code.desc, kLeftAlign, kFontBody);
                m_r.SetColumn(4, code.gl, kLeftAlign, kFontBody);
            }
            m_r.SetColumn(6, CurrencyText(sign * row->amount), kRightAlign, kFontBody);
            m_r.SetColumn(8, FormatCount(row->count), kRightAlign, kFontBody);
            // A zero total gives 0% for every row instead of a division by zero.
            const double percent = IsZeroMoney(total) ? 0 : sign * row->amount * 100 / total;
            m_r.SetColumn(10, FormatPercent(percent), kRightAlign, kFontBody);
            m_r.NewLine();
        }
        rules("\\-");
        m_r.SetColumn(4, QStringLiteral("Totals"), kRightAlign, kFontBodyBold);
        m_r.SetColumn(6, CurrencyText(total), kRightAlign, kFontBody);
        m_r.SetColumn(8, FormatCount(count), kRightAlign, kFontBody);
        // The totals line always shows 100.00% rather than a sum of the rounded row percentages.
        m_r.SetColumn(10, QStringLiteral("100.00%"), kRightAlign, kFontBody);
        m_r.NewLine();
        rules("\\=");
    }

    // Puts the given marker under the Amount, Count and Percent columns as a line of its own.
    void rules(const char* kind) {
        for (int column : {6, 8, 10})
            m_r.SetColumn(column, QString::fromLatin1(kind), kRightAlign, kFontBodyBold);
        m_r.NewLine();
    }

    // One line per code type in enum order, then the balance of charges less payments. As
    // paymentAmount is already positive, 900 of charges and 600 of payments give 300.
    void accountingTotals() {
        const TallyTotals& totals = m_tally.totals();
        m_r.NewLine();
        m_r.SetColumnPos(0, m_frame.PageWidth() - kLabelWidth, QStringLiteral("Accounting Totals"),
                         kLeftAlign, kFontBodyBold);
        for (int t = 0; t < kCodeTypeCount; ++t) amountLine(CodeTypeLabel(t), totals.types[size_t(t)]);
        m_r.SetColumn(10, QStringLiteral("\\-"), kRightAlign, kFontBodyBold);
        m_r.NewLine();
        amountLine(QStringLiteral("Report Balance"), totals.chargeAmount - totals.paymentAmount);
        m_r.SetColumn(10, QStringLiteral("\\="), kRightAlign, kFontBodyBold);
    }

    // The label goes in the fixed label box and the amount in the Percent column's place, one pair
    // per line.
    void amountLine(const QString& label, double amount) {
        m_r.SetColumnPos(kLabelX, kLabelWidth, label, kRightAlign, kFontBodyBold);
        m_r.SetColumn(10, CurrencyText(amount), kRightAlign, kFontBody);
        m_r.NewLine();
    }

    FinancialReportFrame& m_frame;
    TReportForm& m_r;
    FinancialRunContext& m_run;
    bool m_daySheet;
    TallyTable m_tally;
};

}  // namespace

// Builds a fresh printer per call, so each run starts with an empty tally.
BodyOutcome PrintPracticeAnalysis(FinancialReportFrame& frame, FinancialRunContext& run,
                                  bool daySheet) {
    return PracticeAnalysisPrinter(frame, run, daySheet).print();
}

}  // namespace tolvenix
