/*
 * Builds the ADMIN string the security window stores for one employee. It also recomputes the
 * practice's password-security switch from all employee ADMINs and writes it into the practice
 * record.
 */
#include "core/security/security_settings.h"

#include "core/security/employee_lookup.h"
#include "core/security/rights.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_password.h"

namespace tolvenix {

QString AdminWithSecuritySettings(const QString& storedAdmin, const QString& employeeCode,
                                  const SecuritySettings& settings) {
    EmployeeAdmin admin(storedAdmin);
    StoreChecks(admin, settings.checks);
    // removePassword wins over a typed password, and a blank or all-space typed password keeps the
    // stored hash.
    if (settings.removePassword)
        admin.setPassword(employeeCode, QString());
    else if (!NormalizedPassword(settings.password).isEmpty())
        admin.setPassword(employeeCode, settings.password);
    admin.setDefaultProvider(settings.provider.trimmed().toUpper());
    admin.setAudit(settings.audit);
    return admin.text();
}

db::Status SavePasswordSecurity(db::Cursor& employees, db::Cursor& firm) {
    auto admins = EmployeeAdmins(employees);
    if (!admins) return admins.status();
    // The first row of the practice table is taken as the practice record.
    if (db::Status s = firm.first(); !s) return s;
    if (firm.eof()) return {db::ErrorKind::NotFound, "the practice table has no record"};
    const QString options = QString::fromStdString(firm.asString("OPTIONS"));
    if (db::Status s = firm.edit(); !s) return s;
    db::Status s =
        firm.setString("OPTIONS", OptionsWithPasswordSecurity(options, *admins).toStdString());
    if (s) s = firm.post();
    // When setString or post fails, the edit is cancelled and that error is returned.
    if (!s) firm.cancel();
    return s;
}

}  // namespace tolvenix
