/*
 * Runs the aging report from start to end. It saves the choices, checks the dates and looks up the
 * form. It then hands an AgingRun to a StatementPrinter, which prints the form while the run feeds
 * it the bills.
 */
#include "templates/statements/aging_print.h"

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "templates/statements/aging_run.h"
#include "templates/statements/statement_printer.h"

namespace tolvenix {

StatementRunResult PrintAging(TFileForm& files, const AgingOptions& options, TReportForm& writer,
                              const StatementPrintSettings& settings) {
    // The choices are remembered for the next run; a failure to store them is told and stops
    // nothing.
    if (files.Firm) ReportFailure(SaveAgingOptions(*files.Firm, options));
    auto checked = CheckAgingOptions(options);
    if (!checked) {
        Messages::statusError(checked.status());
        return StatementRunResult::BadDate;
    }
    // A status failure while reading the form ends as Failed. A form that is simply not found ends
    // as Invalid, with its own message.
    auto form = ReadStatementForm(files, options.FormCode.trimmed().toUpper());
    if (!form) {
        Messages::statusError(form.status());
        return StatementRunResult::Failed;
    }
    if (!*form) {
        Messages::error(kInvalidReportForm);
        return StatementRunResult::Invalid;
    }
    AgingRun run(files, *checked);
    run.Cancelled = settings.Cancelled;
    StatementPrinter printer(files, writer, run);
    // The first callback prints the bills through this same printer. The second lets the printer
    // ask whether the run was stopped early.
    return printer.print(**form, settings, [&] { return run.run(printer); },
                         [&] { return run.cancelled(); });
}

}  // namespace tolvenix
