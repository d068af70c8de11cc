#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

#include "templates/statements/statement_options.h"

namespace tolvenix {

class TFileForm;
class TReportForm;

struct StatementPrintSettings {
    bool Preview = false;
    QDateTime Now;
    // The text-file name of a "FILE=" template, shown for confirmation; false cancels the run.
    std::function<bool(QString*)> ConfirmFile;
    // Asked before each walk of an account.
    std::function<bool()> Cancelled;
    // Told once the dates, the form, the file question and the printer are through, before the
    // first account: the progress window comes up here.
    std::function<void()> Started;
};

// The statement window's run without the window: checks the dates ("'%1' is not a valid date"),
// looks the form up ("Invalid statement form."), reads the template into the writer (the caller
// has set it up), begins it, runs the accounts and ends it. A data error is shown and ends the
// run.
enum class StatementRunResult { BadDate, Invalid, Refused, Done, Cancelled, Failed };
StatementRunResult PrintStatements(TFileForm& files, StatementOptions options, TReportForm& writer,
                                   const StatementPrintSettings& settings);

}  // namespace tolvenix
