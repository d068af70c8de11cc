// New employees, their checks on post, provider-ID rows and DeleteEmployee.
#include "patients/records/employee_record.h"

#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_tree.h"
#include "core/security/session.h"
#include "patients/keys/code_lookup.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/photo_fit.h"
#include "patients/records/reference_checks.h"

namespace tolvenix {

namespace {

// FILE_ID of the provider-ID file, which leads its KEY tag at full width.
constexpr int kFileIdWidth = 10;

// In the order DeleteEmployee tests them; each tag's key begins with the employee's code.
const CodeReference kEmployeeReferences[] = {
    {TableNo::Invoice, "EMPLOYEE", kEmployeeUsedInBillingMessage},
    {TableNo::Tran, "EMPLOYEE", kEmployeeUsedInTransactionMessage},
    {TableNo::Estimate, "EMPLOYEE", kEmployeeUsedInEstimateMessage},
    {TableNo::EstimateDetail, "EMPLOYEE", kEmployeeUsedInEstimateLineMessage},
    {TableNo::Patient, "PROVIDER", kEmployeeAssignedPatientMessage},
    {TableNo::Task, "EMPLOYEE", kEmployeeAssignedTaskMessage},
    {TableNo::Appt, "EMPLOYEE", kEmployeeAssignedAppointmentMessage},
    {TableNo::Recall, "EMPLOYEE", kEmployeeAssignedReminderMessage},
};

// Whether someone other than the employee on `own` still holds the password-settings right.
db::Result<bool> otherSecurityHolder(db::Cursor& employees, uint32_t own) {
    // The walk moves the window's own cursor; `kept` returns it to its place once the walk
    // succeeds.
    KeptOrder kept(&employees);
    bool other = false;
    db::Status walked;
    // The walk ends at the first failed move, at the end of the file or on an empty file.
    for (walked = employees.first(); walked && !employees.eof() && !employees.isEmpty();
         walked = employees.next()) {
        // The employee being deleted is passed over, so it cannot count as the other holder.
        if (employees.recordNumber() == own) continue;
        if (EmployeeAdmin(QString::fromStdString(employees.asString("ADMIN")))
                .holds(Right::PasswordSettings))
            other = true;
    }
    if (!walked) return walked;
    if (db::Status back = kept.restore(); !back) return back;
    return other;
}

// A blank logon name never matches. Otherwise the logged-on code is compared case-insensitively,
// so "ann" blocks deleting "ANN".
RuleOutcome checkSignOn(db::Cursor& employees, const QString& code) {
    if (!LogonEmployee().trimmed().isEmpty() &&
        LogonEmployee().trimmed().compare(code, Qt::CaseInsensitive) == 0)
        return RuleOutcome::refuse(kEmployeeLoggedOnMessage);
    if (!EmployeeAdmin(QString::fromStdString(employees.asString("ADMIN")))
             .holds(Right::PasswordSettings))
        return {};
    // The record number is read before the walk moves the cursor away from it.
    auto other = otherSecurityHolder(employees, employees.recordNumber());
    if (!other) return RuleOutcome::failed(other.status());
    return *other ? RuleOutcome{} : RuleOutcome::refuse(kEmployeeLastSecurityMessage);
}

}  // namespace

db::Status FillNewEmployee(db::Cursor& row) {
    // The first failing setter ends the fill, and its status is returned.
    if (db::Status s = row.setNumber("FIRST_APPT", 800); !s) return s;
    if (db::Status s = row.setNumber("LAST_APPT", 1800); !s) return s;
    if (db::Status s = row.setNumber("APPT_LEN", 30); !s) return s;
    if (db::Status s = row.setBool("SCHEDULE", true); !s) return s;
    return row.setBool("APPT_NOTES", true);
}

RuleOutcome EmployeePostRules(TFileForm& files, db::Cursor& row) {
    if (row.state() == db::CursorState::Insert) {
        // Only a new row's code is checked. It is stored in upper case only after the checks pass,
        // so a refused row keeps the code as typed.
        const QString code = Text(row, "EMPLOYEE").toUpper();
        if (code.isEmpty()) return RuleOutcome::refuse(kMissingEmployeeCodeMessage, "EMPLOYEE");
        auto onFile = CodeLookup(files, TableNo::Employee, "EMPLOYEE").onFile(code);
        if (!onFile) return RuleOutcome::failed(onFile.status());
        if (*onFile) return RuleOutcome::refuse(kEmployeeCodeOnFileMessage, "EMPLOYEE");
        if (db::Status s = row.setString("EMPLOYEE", code.toStdString()); !s)
            return RuleOutcome::failed(s);
    }
    // A row hidden with PILOT_STAT 2 stays hidden; any other value becomes 1 on each post.
    if (row.asNumber("PILOT_STAT") != 2)
        if (db::Status s = row.setNumber("PILOT_STAT", 1); !s) return RuleOutcome::failed(s);
    if (db::Status s = EmployeeBeforePost(files, row); !s) return RuleOutcome::failed(s);
    if (Text(row, "TITLE").isEmpty()) {
        // The parts are joined with single spaces as stored, so "Ann", "" and "Lee" give "Ann
        // Lee" with two spaces.
        const std::string title = row.asString("FIRSTNAME") + " " + row.asString("MIDDLE") + " " +
                                  row.asString("LASTNAME");
        if (db::Status s = row.setString("TITLE", title); !s) return RuleOutcome::failed(s);
    }
    // The photo fit's status becomes the outcome of the whole check.
    return RuleOutcome::failed(FitPhotoOnPost(row));
}

RuleOutcome PostEmployee(TFileForm& files, db::Cursor& row) {
    // A browsing row has nothing to post and passes.
    if (row.state() == db::CursorState::Browse) return {};
    if (RuleOutcome o = EmployeePostRules(files, row); !o) return o;
    return RuleOutcome::failed(row.post());
}

RuleOutcome DeleteEmployee(TFileForm& files, db::Cursor& employees) {
    if (employees.isEmpty() || employees.eof()) return {};
    const QString code = Text(employees, "EMPLOYEE");
    const uint32_t own = employees.recordNumber();
    // The references are tested in table order, and the first tag whose key begins with the code
    // gives the refusal.
    if (RuleOutcome o = FirstReference(files, kEmployeeReferences, code.toStdString()); !o)
        return o;
    if (RuleOutcome o = checkSignOn(employees, code); !o) return o;
    // checkSignOn may walk the employee cursor, so it is returned to the employee's row before
    // anything is deleted.
    if (db::Status s = employees.goTo(own); !s) return RuleOutcome::failed(s);
    // Provider-ID rows are removed before the employee row. If this fails, the employee is kept.
    if (db::Status s =
            DeleteRowsWithKey(files, TableNo::InsuranceID, "KEY", ProviderIdPrefix(code));
        !s)
        return RuleOutcome::failed(s);
    return RemoveFreeRecord(employees);
}

KeyBuilder ProviderIdPrefix(const QString& employee) {
    KeyBuilder prefix;
    // The key is FILE_ID "E" at its full width of 10, followed by the employee code. This is the
    // same FILE_ID and code that FillNewProviderId writes.
    prefix.code(kProviderIdFile.toStdString(), kFileIdWidth).code(employee.toStdString());
    return prefix;
}

db::Status FillNewProviderId(db::Cursor& row, const QString& employee) {
    // With these FILE_ID and PROV_CODE values, a new row falls inside the range ProviderIdPrefix
    // gives for the same employee.
    if (db::Status s = row.setString("FILE_ID", kProviderIdFile.toStdString()); !s) return s;
    if (db::Status s = row.setString("PROV_CODE", employee.toStdString()); !s) return s;
    return row.setBool("SIG_CERT", false);
}

}  // namespace tolvenix
