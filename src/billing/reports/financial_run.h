#pragma once

#include "billing/reports/financial_lines.h"
#include "billing/reports/financial_report_frame.h"
#include "billing/reports/financial_report_options.h"

namespace tolvenix {

class ReportRunProgress;

// What one report run works with: its lines, the options as typed, the practice record's
// values and the progress window (none in runs without a window).
struct FinancialRunContext {
    FinancialLines& lines;
    const TranJournalOptions& options;
    const PracticeReportSettings& practice;
    ReportRunProgress* progress = nullptr;
    double receivable = 0;  // the accounts receivable total, when asked for
};

// How the body of a report ended: cancelled in the progress window, or a read error.
struct BodyOutcome {
    bool cancelled = false;
    db::Status status;
};

// The bodies of the printed reports, written into a begun frame.
BodyOutcome PrintTranJournal(FinancialReportFrame& frame, FinancialRunContext& run);
BodyOutcome PrintPracticeAnalysis(FinancialReportFrame& frame, FinancialRunContext& run,
                                  bool daySheet);
BodyOutcome PrintCOGS(FinancialReportFrame& frame, FinancialRunContext& run);
BodyOutcome PrintReimbursementAnalysis(FinancialReportFrame& frame, FinancialRunContext& run);

}  // namespace tolvenix
