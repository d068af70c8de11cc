#pragma once

#include <memory>

#include "billing/reports/financial_report_frame.h"
#include "billing/reports/financial_report_options.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

class ReportDocument;
class ReportRunProgress;
class TFileForm;

struct FinancialRunResult {
    bool begun = false;  // false: the printer set-up was cancelled or the lines would not open
    bool cancelled = false;
    db::Status status;  // a read error (the report then ends with what it had)
    std::shared_ptr<ReportDocument> document;  // a previewed report
};

// Runs the printed report of the options (day sheet, journal, practice analysis, cost of goods
// sold or insurance payment analysis) into the destination, polling the progress window's
// cancel flag between lines.
FinancialRunResult RunFinancialReport(TFileForm& files, const TranJournalOptions& options,
                                      const ReportDestination& destination,
                                      ReportRunProgress* progress);

}  // namespace tolvenix
