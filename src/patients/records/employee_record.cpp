// New employees, their checks on post, provider-ID rows and DeleteEmployee.
#include "patients/records/employee_record.h"

#include <vector>

#include "core/data/data_dictionary.h"
#include "core/data/rules_on_post.h"
#include "core/security/rights_admin.h"
#include "core/security/rights_tree.h"
#include "core/security/session.h"
#include "patients/keys/code_lookup.h"
#include "patients/keys/shared_cursor_use.h"
#include "patients/records/photo_fit.h"

namespace tolvenix {

namespace {

struct Reference {
    int table;
    const char* tag;
    const QString& message;
};

// In the order DeleteEmployee tests them; each tag's key begins with the employee's code.
const Reference kReferences[] = {
    {TableNo::Invoice, "EMPLOYEE", kEmployeeUsedInBillingMessage},
    {TableNo::Tran, "EMPLOYEE", kEmployeeUsedInTransactionMessage},
    {TableNo::Estimate, "EMPLOYEE", kEmployeeUsedInEstimateMessage},
    {TableNo::EstimateDetail, "EMPLOYEE", kEmployeeUsedInEstimateLineMessage},
    {TableNo::Patient, "PROVIDER", kEmployeeAssignedPatientMessage},
    {TableNo::Task, "EMPLOYEE", kEmployeeAssignedTaskMessage},
    {TableNo::Appt, "EMPLOYEE", kEmployeeAssignedAppointmentMessage},
    {TableNo::Recall, "EMPLOYEE", kEmployeeAssignedReminderMessage},
};

QString text(db::Cursor& row, std::string_view field) {
    return QString::fromStdString(row.asString(field)).trimmed();
}

RuleOutcome checkReferences(TFileForm& files, const std::string& code) {
    for (const Reference& r : kReferences) {
        TableOpenedForUse table(files, r.table);
        if (!table.status()) return RuleOutcome::failed(table.status());
        if (!table.cursor()) continue;
        KeyBuilder key;
        key.code(code);
        auto found = AnyRowWithKey(*table.cursor(), r.tag, key);
        if (!found) return RuleOutcome::failed(found.status());
        if (*found) return RuleOutcome::refuse(r.message);
    }
    return {};
}

// Whether someone other than the employee on `own` still holds the password-settings right.
db::Result<bool> otherSecurityHolder(db::Cursor& employees, uint32_t own) {
    KeptOrder kept(&employees);
    bool other = false;
    for (db::Status s = employees.first(); !employees.eof() && !employees.isEmpty();
         s = employees.next()) {
        if (!s) return s;
        if (employees.recordNumber() == own) continue;
        if (EmployeeAdmin(QString::fromStdString(employees.asString("ADMIN")))
                .holds(Right::PasswordSettings))
            other = true;
    }
    return other;
}

RuleOutcome checkSignOn(db::Cursor& employees, const QString& code) {
    if (!LogonEmployee().trimmed().isEmpty() &&
        LogonEmployee().trimmed().compare(code, Qt::CaseInsensitive) == 0)
        return RuleOutcome::refuse(kEmployeeLoggedOnMessage);
    if (!EmployeeAdmin(QString::fromStdString(employees.asString("ADMIN")))
             .holds(Right::PasswordSettings))
        return {};
    auto other = otherSecurityHolder(employees, employees.recordNumber());
    if (!other) return RuleOutcome::failed(other.status());
    return *other ? RuleOutcome{} : RuleOutcome::refuse(kEmployeeLastSecurityMessage);
}

db::Status deleteProviderIds(TFileForm& files, const QString& code) {
    TableOpenedForUse opened(files, TableNo::InsuranceID);
    if (!opened.status()) return opened.status();
    db::Cursor* ids = opened.cursor();
    if (!ids) return {};
    KeptOrder kept(ids);
    if (db::Status s = ids->setIndex("KEY"); !s) return s;
    if (db::Status s = SetKeyRange(*ids, ProviderIdPrefix(*ids, code)); !s) return s;
    std::vector<uint32_t> rows;
    for (db::Status s = ids->first(); !ids->eof() && !ids->isEmpty(); s = ids->next()) {
        if (!s) return s;
        rows.push_back(ids->recordNumber());
    }
    ids->clearRange();
    for (uint32_t recno : rows) {
        if (db::Status s = ids->goTo(recno); !s) return s;
        if (db::Status s = ids->deleteRecord(); !s) return s;
    }
    return {};
}

}  // namespace

db::Status FillNewEmployee(db::Cursor& row) {
    if (db::Status s = row.setNumber("FIRST_APPT", 800); !s) return s;
    if (db::Status s = row.setNumber("LAST_APPT", 1800); !s) return s;
    if (db::Status s = row.setNumber("APPT_LEN", 30); !s) return s;
    if (db::Status s = row.setBool("SCHEDULE", true); !s) return s;
    return row.setBool("APPT_NOTES", true);
}

RuleOutcome EmployeePostRules(TFileForm& files, db::Cursor& row) {
    if (row.state() == db::CursorState::Insert) {
        const QString code = text(row, "EMPLOYEE").toUpper();
        if (code.isEmpty()) return RuleOutcome::refuse(kMissingEmployeeCodeMessage, "EMPLOYEE");
        auto onFile = CodeLookup(files, TableNo::Employee, "EMPLOYEE").onFile(code);
        if (!onFile) return RuleOutcome::failed(onFile.status());
        if (*onFile) return RuleOutcome::refuse(kEmployeeCodeOnFileMessage, "EMPLOYEE");
        if (db::Status s = row.setString("EMPLOYEE", code.toStdString()); !s)
            return RuleOutcome::failed(s);
    }
    if (row.asNumber("PILOT_STAT") != 2)
        if (db::Status s = row.setNumber("PILOT_STAT", 1); !s) return RuleOutcome::failed(s);
    if (db::Status s = EmployeeBeforePost(files, row); !s) return RuleOutcome::failed(s);
    if (text(row, "TITLE").isEmpty()) {
        const std::string title = row.asString("FIRSTNAME") + " " + row.asString("MIDDLE") + " " +
                                  row.asString("LASTNAME");
        if (db::Status s = row.setString("TITLE", title); !s) return RuleOutcome::failed(s);
    }
    return RuleOutcome::failed(FitPhotoOnPost(row));
}

RuleOutcome PostEmployee(TFileForm& files, db::Cursor& row) {
    if (row.state() == db::CursorState::Browse) return {};
    if (RuleOutcome o = EmployeePostRules(files, row); !o) return o;
    return RuleOutcome::failed(row.post());
}

RuleOutcome DeleteEmployee(TFileForm& files, db::Cursor& employees) {
    if (employees.isEmpty() || employees.eof()) return {};
    const QString code = text(employees, "EMPLOYEE");
    const uint32_t own = employees.recordNumber();
    if (RuleOutcome o = checkReferences(files, code.toStdString()); !o) return o;
    if (RuleOutcome o = checkSignOn(employees, code); !o) return o;
    if (db::Status s = employees.goTo(own); !s) return RuleOutcome::failed(s);
    if (db::Status s = deleteProviderIds(files, code); !s) return RuleOutcome::failed(s);
    if (employees.asNumber("PILOT_ID") == 0) return RuleOutcome::failed(employees.deleteRecord());
    if (db::Status s = employees.edit(); !s) return RuleOutcome::failed(s);
    if (db::Status s = employees.setNumber("PILOT_STAT", 2); !s) {
        employees.cancel();
        return RuleOutcome::failed(s);
    }
    const db::Status posted = employees.post();
    if (!posted) employees.cancel();
    return RuleOutcome::failed(posted);
}

KeyBuilder ProviderIdPrefix(db::Cursor& insuranceIds, const QString& employee) {
    KeyBuilder prefix;
    prefix.field(insuranceIds, "FILE_ID", kProviderIdFile.toStdString()).code(employee.toStdString());
    return prefix;
}

db::Status FillNewProviderId(db::Cursor& row, const QString& employee) {
    if (db::Status s = row.setString("FILE_ID", kProviderIdFile.toStdString()); !s) return s;
    if (db::Status s = row.setString("PROV_CODE", employee.toStdString()); !s) return s;
    return row.setBool("SIG_CERT", false);
}

}  // namespace tolvenix
