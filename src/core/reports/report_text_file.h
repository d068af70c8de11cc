#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

#include "core/reports/report_spool.h"
#include "core/reports/report_types.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

struct TextFileOptions {
    QString FileName;
    int CPI = 10;
    int LeftOffset = 0;  // characters added to every column
    bool FormFeeds = false;
    // Electronic-claims mode: ask before adding to an existing file; lines keep trailing blanks.
    bool AskAppend = false;
};

// The "Electronic Claims" question for an existing output file: true adds to it, false replaces
// it. Installed by the claims windows; without one an existing file is replaced.
using AppendQuestion = std::function<bool(const QString& fileName)>;
void SetAppendQuestion(AppendQuestion question);

// The spool rows as fixed-pitch text in Windows-1252 with CR LF line ends.
QByteArray RenderReportText(const QList<SpoolRow>& rows, const ReportPageSetup& setup,
                            const TextFileOptions& options);

// Writes (or adds to) the output file. The new content is written to a temporary file that then
// replaces the old one, so a failed run leaves the previous file as it was.
// The rows are read from the spool and written as they come.
db::Status WriteReportTextFile(ReportSpool& spool, const ReportPageSetup& setup,
                               const TextFileOptions& options);

}  // namespace tolvenix
