#pragma once

#include <QString>
#include <QStringList>
#include <functional>

#include "templates/claims/claim_run.h"
#include "templates/claims/eclaim_file.h"

namespace tolvenix {

class TFileForm;
class TReportForm;
class InsuranceLabelTable;

enum class ClaimPrintResult { Refused, Done, Failed };

struct ClaimPrintOutcome {
    ClaimPrintResult Result = ClaimPrintResult::Done;
    ClaimRunResult Run;
    bool TextFile = false;  // the claims went to a text file (or the electronic file)
    db::Status Error;
    QStringList Refusals;  // claims the electronic file refused, one message each
};

struct ClaimPrintSettings {
    bool PlainPaper = false;
    // The text-file name of a "FILE=" template, shown for confirmation; false ends the run.
    std::function<bool(QString*)> ConfirmFile;
    // Asked after a preview has been shown; no marks the run's bills as not printed.
    std::function<bool()> ConfirmMarking;
    int32_t Today = 0;  // julian day of the computer's clock, the billing date of marked bills
    InsuranceLabelTable* Labels = nullptr;
};

// A paper run without the window: reads the claim template into the writer (the caller has set
// it up, preview or printer), begins it, writes the claims, ends it and marks the bills: at once
// for the printer or a text file, after the question for a preview.
ClaimPrintOutcome PrintPaperClaims(TFileForm& files, ClaimRunOptions options,
                                   const ReportDefinition& form, TReportForm& writer,
                                   const ClaimPrintSettings& settings);

// An electronic run: the claims go to the electronic claim file at `path` (an existing file is
// added to or replaced as `ask` answers) and the bills are marked.
ClaimPrintOutcome WriteElectronicClaims(TFileForm& files, ClaimRunOptions options,
                                        const QString& path, const QString& facility,
                                        const std::function<ExistingFileChoice()>& ask,
                                        const ClaimPrintSettings& settings);

}  // namespace tolvenix
