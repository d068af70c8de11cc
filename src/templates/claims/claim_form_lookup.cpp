/*
 * Looks up a claim template by code in the report header table, opened shared. A failed open or
 * search returns its status. An unknown code, or a definition whose Type is not "S", gives an
 * empty optional rather than an error.
 */
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "templates/claims/claim_run.h"

namespace tolvenix {

db::Result<std::optional<ReportDefinition>> FindClaimForm(TFileForm& files, const QString& code) {
    auto header = db::Cursor::open(AssignTableFile(files, TableNo::ReportHeader).toStdString(),
                                   db::AccessMode::Shared);
    if (!header.ok()) return header.status();
    auto found = FindReportDefinition(**header, code);
    if (!found.ok()) return found.status();
    if (!*found) return std::optional<ReportDefinition>();
    ReportDefinition definition = ReadReportDefinition(**header);
    if (definition.Type.trimmed() != QLatin1String("S")) return std::optional<ReportDefinition>();
    return std::optional<ReportDefinition>(std::move(definition));
}

}  // namespace tolvenix
