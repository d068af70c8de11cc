#pragma once

#include "core/data/file_form.h"
#include "patients/keys/key_builder.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kMissingEmployeeCodeMessage = QStringLiteral("Missing employee code.");
inline const QString kEmployeeCodeOnFileMessage = QStringLiteral("Employee code already on file.");

inline const QString kEmployeeUsedInBillingMessage =
    QStringLiteral("This employee has already been used in a billing and cannot be deteted.");
inline const QString kEmployeeUsedInTransactionMessage =
    QStringLiteral("This employee has already been used in a transaction and cannot be deteted.");
inline const QString kEmployeeUsedInEstimateMessage =
    QStringLiteral("This employee has already been used in an estimate and cannot be deteted.");
inline const QString kEmployeeUsedInEstimateLineMessage = QStringLiteral(
    "This employee has already been used in an estimate transaction and cannot be deteted.");
inline const QString kEmployeeAssignedPatientMessage =
    QStringLiteral("This employee has already been assigned to a patient and cannot be deteted.");
inline const QString kEmployeeAssignedTaskMessage =
    QStringLiteral("This employee has already been assigned a task and cannot be deteted.");
inline const QString kEmployeeAssignedAppointmentMessage =
    QStringLiteral("This employee has already been assigned an appointment and cannot be deteted.");
inline const QString kEmployeeAssignedReminderMessage =
    QStringLiteral("This employee has already been assigned a reminder and cannot be deteted.");
// Deleting these would leave nobody able to sign on to change the security settings.
inline const QString kEmployeeLoggedOnMessage =
    QStringLiteral("The employee who is logged on cannot be deleted.");
inline const QString kEmployeeLastSecurityMessage = QStringLiteral(
    "This employee is the last one allowed to change password settings and cannot be deleted "
    "while password security is on.");

inline const QString kProviderIdFile = QStringLiteral("E");

// A new employee row (in insert): first and last appointment 800 and 1800, 30-minute
// appointments, a column in the appointment book, appointment notes on.
db::Status FillNewEmployee(db::Cursor& row);

// Checks and completes an employee row before it is posted: for a new row the code (trimmed,
// upper case; missing; already on file, hidden rows included); then PILOT_STAT, the zip list, a
// blank TITLE from the name, the photo. A refusal changes no field.
RuleOutcome EmployeePostRules(TFileForm& files, db::Cursor& row);
RuleOutcome PostEmployee(TFileForm& files, db::Cursor& row);

// Deletes the employee `employees` is on, with its provider-ID rows, unless a bill, line,
// estimate, estimate line, patient, task, appointment or reminder names it, it is the employee
// logged on, or it is the last one holding the password-settings right while password security
// is on. One with a hand-held ID is kept hidden with PILOT_STAT 2.
RuleOutcome DeleteEmployee(TFileForm& files, db::Cursor& employees);

// Provider-ID rows: the key prefix of one employee's rows on the InsuranceID tag KEY (limit the
// window's cursor to it), and the values of a new row.
KeyBuilder ProviderIdPrefix(const QString& employee);
db::Status FillNewProviderId(db::Cursor& row, const QString& employee);

}  // namespace tolvenix
