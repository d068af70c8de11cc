#include "core/security/practice_clearance.h"

#include <QFile>
#include <optional>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/security/rights.h"
#include "core/security/session.h"
#include "core/shell/messages.h"

namespace tolvenix {
namespace {

// The ADMIN of the employee's visible row, nullopt when there is none; the failure when the
// row could not be read (which is not an employee without rights).
db::Result<std::optional<QString>> employeeAdmin(TFileForm& files, const QString& code) {
    auto cursor =
        db::Cursor::open(QFile::encodeName(AssignTableFile(files, TableNo::Employee)).toStdString(),
                         db::AccessMode::ReadOnly);
    if (!cursor) return cursor.status();
    db::Cursor& employees = **cursor;
    const PracticeTableInfo* info = TableInfo(TableNo::Employee);
    db::Status s = employees.setIndex(info->sharedIndex);
    if (s) s = employees.setFilter(info->sharedFilter);
    if (!s) return s;
    auto found = employees.seek(db::IndexKey::text(code.trimmed().toStdString()));
    if (!found) return found.status();
    if (!*found) return std::optional<QString>();
    return std::optional(QString::fromStdString(employees.asString("ADMIN")));
}

}  // namespace

Clearance PracticeHasPasswordClearance(TFileForm& files, uint16_t right) {
    const QString options =
        files.Firm ? QString::fromStdString(files.Firm->asString("OPTIONS")) : QString();
    const QString logon = LogonEmployee();
    std::optional<QString> admin;
    if (!logon.trimmed().isEmpty()) {
        auto read = employeeAdmin(files, logon);
        if (ReportFailure(read)) return Clearance::unread();
        admin = *read;
    }
    return HasPasswordClearance(options, logon, admin, right);
}

bool ClearedOrTold(const Clearance& clearance) {
    if (clearance) return true;
    if (!clearance.failureTold) Messages::error(QString::fromLatin1(kClearanceRefusedMessage));
    return false;
}

bool PracticeHasEmployees(TFileForm& files) {
    if (!files.Employee) return false;
    // A table that could not be read is not one without employees: the logon is asked, and
    // its own reading tells the failure.
    const auto none = HoldsNoRow(*files.Employee);
    return !none.ok() || !*none;
}

}  // namespace tolvenix
