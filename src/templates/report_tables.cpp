/*
 * Maps the logical table names used by report definitions to database tables. FindReportTable
 * matches a trimmed, upper-cased name, with inner spaces kept, to an open cursor from the file
 * form, and serves the schedule and insurance label tables through optional callbacks.
 * ReportTableFor removes the spaces first and returns a kind, a table number and a slot number,
 * which set the shared tables apart from the numbered address and patient slots and the special
 * kinds. An unknown name gives nullptr or a default ReportTableName.
 */
#include "templates/report_tables.h"

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"

namespace tolvenix {

db::Cursor* FindReportTable(TFileForm& files, const QString& logicalName) {
    // Several names share one table: "CLIENT", "CONTACT" and "ADDRESS" through "ADDRESS4" all give
    // the Contact table.
    static const struct {
        const char* name;
        int table;
    } kNames[] = {
        {"APPOINTMENT", TableNo::Appt},         {"AUDIT LOG", TableNo::Audit},
        {"BILLING CODE", TableNo::Code},        {"CLIENT", TableNo::Contact},
        {"ADDRESS", TableNo::Contact},          {"ADDRESS1", TableNo::Contact},
        {"ADDRESS2", TableNo::Contact},         {"ADDRESS3", TableNo::Contact},
        {"ADDRESS4", TableNo::Contact},         {"CONTACT", TableNo::Contact},
        {"EMPLOYEE", TableNo::Employee},        {"BILL", TableNo::Invoice},
        {"BILLING", TableNo::Invoice},          {"DETAIL", TableNo::Tran},
        {"BILL DETAIL", TableNo::Tran},         {"BILLING DETAIL", TableNo::Tran},
        {"BILLING HISTORY", TableNo::BillHistory}, {"ESTIMATE", TableNo::Estimate},
        {"ESTIMATE DETAIL", TableNo::EstimateDetail}, {"PATIENT", TableNo::Patient},
        {"PATIENT1", TableNo::Patient},         {"PATIENT2", TableNo::Patient},
        {"PATIENT3", TableNo::Patient},         {"PATIENT4", TableNo::Patient},
        {"IMAGE", TableNo::Images},             {"PRACTICE", TableNo::Firm},
        {"RECALL", TableNo::Recall},            {"TASK", TableNo::Task},
        {"FEE SCHEDULE", TableNo::FeeSchedule}, {"FEE DETAIL", TableNo::FeeDetail},
    };
    const QString name = logicalName.trimmed().toUpper();
    // These two come from callbacks on the file form, and an unset callback gives nullptr.
    if (name == QLatin1String("SCHEDULE"))
        return files.ScheduleResource ? files.ScheduleResource() : nullptr;
    if (name == QLatin1String("INSURANCE LABEL"))
        return files.InsuranceLabel ? files.InsuranceLabel() : nullptr;
    // Inner spaces must match exactly here: "BILL DETAIL" is found, but "BILLDETAIL" is not.
    for (const auto& entry : kNames)
        if (name == QLatin1String(entry.name)) return files.table(entry.table);
    return nullptr;
}

ReportTableName ReportTableFor(const QString& logicalName) {
    using K = ReportTableKind;
    // number is the slot 1 to 4 for ADDRESSn and PATIENTn, else 0; CLIENT and SCHEDULE carry table
    // 0.
    static const struct {
        const char* name;
        K kind;
        int table;
        int number;
    } kNames[] = {
        {"APPOINTMENT", K::Appointment, TableNo::Appt, 0},
        {"BILLINGCODE", K::Shared, TableNo::Code, 0},
        {"CODE", K::Shared, TableNo::Code, 0},
        {"ADDRESS", K::Shared, TableNo::Contact, 0},
        {"CONTACT", K::Shared, TableNo::Contact, 0},
        {"ADDRESS1", K::OwnAddress, TableNo::Contact, 1},
        {"ADDRESS2", K::OwnAddress, TableNo::Contact, 2},
        {"ADDRESS3", K::OwnAddress, TableNo::Contact, 3},
        {"ADDRESS4", K::OwnAddress, TableNo::Contact, 4},
        {"AUDITLOG", K::Shared, TableNo::Audit, 0},
        {"BILLINGHISTORY", K::Shared, TableNo::BillHistory, 0},
        {"CLIENT", K::Client, 0, 0},
        {"EMPLOYEE", K::Shared, TableNo::Employee, 0},
        {"SCHEDULE", K::Schedule, 0, 0},
        {"BILL", K::Shared, TableNo::Invoice, 0},
        {"BILLING", K::Shared, TableNo::Invoice, 0},
        {"DETAIL", K::Detail, TableNo::Tran, 0},
        {"BILLDETAIL", K::Shared, TableNo::Tran, 0},
        {"BILLINGDETAIL", K::Shared, TableNo::Tran, 0},
        {"ESTIMATE", K::Shared, TableNo::Estimate, 0},
        {"ESTIMATEDETAIL", K::Shared, TableNo::EstimateDetail, 0},
        {"INSURANCELABEL", K::InsuranceLabel, TableNo::Contact, 0},
        {"PATIENT", K::Shared, TableNo::Patient, 0},
        {"PATIENT1", K::OwnPatient, TableNo::Patient, 1},
        {"PATIENT2", K::OwnPatient, TableNo::Patient, 2},
        {"PATIENT3", K::OwnPatient, TableNo::Patient, 3},
        {"PATIENT4", K::OwnPatient, TableNo::Patient, 4},
        {"IMAGE", K::Shared, TableNo::Images, 0},
        {"PRACTICE", K::Shared, TableNo::Firm, 0},
        {"RECALL", K::Shared, TableNo::Recall, 0},
        {"TASK", K::Shared, TableNo::Task, 0},
    };
    // Only spaces are removed, so "Bill Detail" becomes "BILLDETAIL" and gives a Shared kind on
    // the Tran table, while "DETAIL" gives the Detail kind on the same table.
    QString name = logicalName.toUpper();
    name.remove(QLatin1Char(' '));
    for (const auto& entry : kNames)
        if (name == QLatin1String(entry.name)) return {entry.kind, entry.table, entry.number};
    // An unknown name gives a default-constructed ReportTableName.
    return {};
}

}  // namespace tolvenix
