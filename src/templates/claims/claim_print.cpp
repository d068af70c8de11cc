#include "templates/claims/claim_print.h"

#include "core/reports/report_writer.h"
#include "templates/claims/claim_printer.h"

namespace tolvenix {

namespace {

ClaimPrintOutcome failed(ClaimPrintOutcome out, db::Status status) {
    out.Result = ClaimPrintResult::Failed;
    out.Error = std::move(status);
    return out;
}

}  // namespace

ClaimPrintOutcome PrintPaperClaims(TFileForm& files, ClaimRunOptions options,
                                   const ReportDefinition& form, TReportForm& writer,
                                   const ClaimPrintSettings& settings) {
    ClaimPrintOutcome out;
    ClaimPrinter printer(files, writer, options.Type, settings.PlainPaper);
    auto prepared = printer.prepare(form, settings.ConfirmFile);
    if (!prepared.ok()) return failed(out, prepared.status());
    out.TextFile = printer.textFile();
    if (!*prepared || !writer.BeginReport()) {
        out.Result = ClaimPrintResult::Refused;
        return out;
    }
    options.MaxLines = printer.formOptions().MaxLines;
    // The output is finished before any bill is marked, so claims that never reached the paper
    // or the file stay due; a preview is shown before the question whether its claims count.
    const bool ask = writer.PreviewMode && !out.TextFile && settings.ConfirmMarking;
    bool ended = false;
    auto finish = [&] {
        ended = true;
        if (!writer.EndReport()) return false;
        return !ask || settings.ConfirmMarking();
    };
    db::Status s = RunClaimsAndMark(files, options, printer, finish, settings.Today, &out.Run,
                                    settings.Labels);
    // A run that broke off writes no text file of claims its bills would not show as billed.
    if (!ended && !writer.TextFileMode) writer.EndReport();
    if (!s) return failed(out, s);
    return out;
}

ClaimPrintOutcome WriteElectronicClaims(TFileForm& files, ClaimRunOptions options,
                                        const QString& path, const QString& facility,
                                        const std::function<ExistingFileChoice()>& ask,
                                        const ClaimPrintSettings& settings) {
    ClaimPrintOutcome out;
    out.TextFile = true;
    options.Type = ClaimType::DentalElectronic;
    EClaimFile file(files, facility);
    auto opened = file.open(path, ask);
    if (!opened.ok()) return failed(out, opened.status());
    if (!*opened) {
        out.Result = ClaimPrintResult::Refused;
        return out;
    }
    // The file is written once the run is whole, before any bill is marked: a run that broke
    // off leaves it as it was, and a file that could not be written marks no bill.
    db::Status written;
    const auto commit = [&] {
        written = file.commit();
        return written.ok();
    };
    db::Status s =
        RunClaimsAndMark(files, options, file, commit, settings.Today, &out.Run, settings.Labels);
    file.abandon();
    out.Refusals = file.refusals();
    if (!s) return failed(out, s);
    if (!written) return failed(out, written);
    return out;
}

}  // namespace tolvenix
