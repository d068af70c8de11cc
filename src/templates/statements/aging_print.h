#pragma once

#include "templates/statements/aging_options.h"
#include "templates/statements/statement_print.h"

namespace tolvenix {

class TFileForm;
class TReportForm;

// The aging window's run without the window: remembers the form and the assignment choice in
// the practice record (a failure to store them stops nothing), checks the dates ("'%1' is not a
// valid date"), looks the form up ("Invalid report form."), reads the template into the writer
// (the caller has set it up), begins it, runs the bills and ends it. A data error is shown and
// ends the run.
StatementRunResult PrintAging(TFileForm& files, const AgingOptions& options, TReportForm& writer,
                              const StatementPrintSettings& settings);

}  // namespace tolvenix
