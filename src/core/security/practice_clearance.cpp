#include "core/security/practice_clearance.h"

#include <QFile>
#include <optional>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/security/rights.h"
#include "core/security/session.h"

namespace tolvenix {
namespace {

// The ADMIN of the employee's visible row, nullopt when there is none.
std::optional<QString> employeeAdmin(TFileForm& files, const QString& code) {
    auto cursor =
        db::Cursor::open(QFile::encodeName(AssignTableFile(files, TableNo::Employee)).toStdString(),
                         db::AccessMode::ReadOnly);
    if (!cursor) return std::nullopt;
    db::Cursor& employees = **cursor;
    const PracticeTableInfo* info = TableInfo(TableNo::Employee);
    if (!employees.setIndex(info->sharedIndex) || !employees.setFilter(info->sharedFilter))
        return std::nullopt;
    auto found = employees.seek(db::IndexKey::text(code.trimmed().toStdString()));
    if (!found || !*found) return std::nullopt;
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
