/*
 * Runs statements from stored options without a window. The options are first widened to a family
 * when one patient is chosen, then checked, and the statement form is read. A StatementRun built
 * from the checked settings is handed to a StatementPrinter, whose print begins the writer, calls
 * back here for the account walk, and asks the run's cancel flag for the result.
 */
#include "templates/statements/statement_print.h"

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "core/shell/messages.h"
#include "templates/statements/statement_firm_options.h"
#include "templates/statements/statement_printer.h"
#include "templates/statements/statement_run.h"

namespace tolvenix {

StatementRunResult PrintStatements(TFileForm& files, StatementOptions options, TReportForm& writer,
                                   const StatementPrintSettings& settings) {
    if (db::Status s = WidenToFamily(files, options); !s) {
        Messages::statusError(s);
        return StatementRunResult::Failed;
    }
    // A date that fails the check gives BadDate, kept apart from the Failed of a data error.
    auto checked = CheckStatementOptions(options);
    if (!checked) {
        Messages::statusError(checked.status());
        return StatementRunResult::BadDate;
    }
    // The run takes its clock from the caller's settings, so the appointment range and billing-log
    // dates follow it.
    checked->Now = settings.Now;
    auto form = ReadStatementForm(files, options.FormCode);
    if (!form) {
        Messages::statusError(form.status());
        return StatementRunResult::Failed;
    }
    // A form that is missing, or is not of type "S", reads as empty: Invalid, not a data error.
    if (!*form) {
        Messages::error(kInvalidStatementForm);
        return StatementRunResult::Invalid;
    }
    StatementRun run(files, *checked);
    run.Preview = settings.Preview;
    run.Cancelled = settings.Cancelled;
    StatementPrinter printer(files, writer, run);
    return printer.print(
        **form, settings,
        [&] {
            // The choices are remembered for the next run; a failure to store them is told and
            // stops nothing.
            if (files.Firm) ReportFailure(SaveStatementOptions(*files.Firm, options));
            db::Status s = run.run(printer);
            // The billing log notes the bills of statements that went out whole.
            if (s && printer.error()) s = run.writeBillingLog();
            return s;
        },
        [&] { return run.cancelled(); });
}

}  // namespace tolvenix
