#include "core/security/practice_clearance.h"

#include <QFile>
#include <optional>

#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/security/rights.h"
#include "core/security/session.h"

namespace tolvenix {
namespace {

// The ADMIN of the employee's visible row, nullopt when there is none. A row that could not
// be read counts as none (no clearance), and the failure is shown.
std::optional<QString> employeeAdmin(TFileForm& files, const QString& code) {
    auto cursor =
        db::Cursor::open(QFile::encodeName(AssignTableFile(files, TableNo::Employee)).toStdString(),
                         db::AccessMode::ReadOnly);
    if (ReportFailure(cursor)) return std::nullopt;
    db::Cursor& employees = **cursor;
    const PracticeTableInfo* info = TableInfo(TableNo::Employee);
    db::Status s = employees.setIndex(info->sharedIndex);
    if (s) s = employees.setFilter(info->sharedFilter);
    if (ReportFailure(s)) return std::nullopt;
    auto found = employees.seek(db::IndexKey::text(code.trimmed().toStdString()));
    if (ReportFailure(found) || !*found) return std::nullopt;
    return QString::fromStdString(employees.asString("ADMIN"));
}

}  // namespace

bool PracticeHasPasswordClearance(TFileForm& files, uint16_t right) {
    const QString options =
        files.Firm ? QString::fromStdString(files.Firm->asString("OPTIONS")) : QString();
    const QString logon = LogonEmployee();
    const std::optional<QString> admin =
        logon.trimmed().isEmpty() ? std::nullopt : employeeAdmin(files, logon);
    return HasPasswordClearance(options, logon, admin, right);
}

bool PracticeHasEmployees(TFileForm& files) {
    return files.Employee && !files.Employee->isEmpty();
}

}  // namespace tolvenix
