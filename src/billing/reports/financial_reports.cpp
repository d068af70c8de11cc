#include "billing/reports/financial_reports.h"

#include "billing/reports/financial_run.h"
#include "core/reports/report_writer.h"

namespace tolvenix {

// Runs one printed financial report from start to finish. It opens the lines, reads the practice
// settings, totals receivables when asked, begins the frame, and hands the begun frame to the body
// of the chosen report. A failure before Begin returns with begun false and its status. After
// Begin, a body that failed stops the report, while a finished or cancelled one ends it normally;
// either way the writer's document goes into the result.
FinancialRunResult RunFinancialReport(TFileForm& files, const TranJournalOptions& options,
                                      const ReportDestination& destination,
                                      ReportRunProgress* progress) {
    FinancialRunResult result;
    auto lines = FinancialLines::Open(files, options);
    if (!lines.ok()) {
        result.status = lines.status();
        return result;
    }
    const auto settings = PracticeReportSettings::FromFirm(files);
    if (!settings) {
        result.status = settings.status();
        return result;
    }
    const PracticeReportSettings& practice = *settings;
    FinancialRunContext run{**lines, options, practice, progress};
    // The total is read before the frame begins, so a failed read returns before any output
    // exists.
    if (options.accountsReceivable) {
        auto receivable = (*lines)->ReceivableTotal();
        if (!receivable.ok()) {
            result.status = receivable.status();
            return result;
        }
        run.receivable = *receivable;
    }
    TReportForm report;
    FinancialReportFrame frame(report, options, practice);
    // Only the insurance payment analysis uses one-inch margins.
    const bool oneInch = options.report == FinancialReport::InsurancePaymentAnalysis;
    if (!frame.Begin(destination, oneInch)) return result;
    result.begun = true;
    if (progress) progress->Started();
    BodyOutcome body;
    switch (options.report) {
        case FinancialReport::DaySheet:
            body = PrintTranJournal(frame, run);
            // The day sheet is the journal followed by the practice analysis in the same document.
            // The second part runs only if the first was neither cancelled nor failed.
            if (!body.cancelled && body.status.ok()) body = PrintPracticeAnalysis(frame, run, true);
            break;
        case FinancialReport::TransactionJournal:
            body = PrintTranJournal(frame, run);
            break;
        case FinancialReport::PracticeAnalysis:
            body = PrintPracticeAnalysis(frame, run, false);
            break;
        case FinancialReport::CostOfGoodsSold:
            body = PrintCOGS(frame, run);
            break;
        case FinancialReport::InsurancePaymentAnalysis:
            body = PrintReimbursementAnalysis(frame, run);
            break;
        // The graph reports print no body here, so the default outcome ends an empty report that
        // is neither cancelled nor failed.
        default:
            break;
    }
    result.cancelled = body.cancelled;
    result.status = body.status;
    // A report that broke off (damage, a failed read) is never given out as whole: no preview
    // or text file of it. A report that cannot be finished shows its own error.
    if (!body.status.ok())
        (void)report.StopReport();
    else
        (void)frame.End(body.cancelled);
    // The document is taken after StopReport or End has run.
    result.document = report.Document();
    return result;
}

}  // namespace tolvenix
