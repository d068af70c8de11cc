#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kApptInUseMessage =
    QStringLiteral("Appointment file in use on another workstation.");
inline const QString kTaskInUseMessage = QStringLiteral("Task file in use on another workstation.");
inline const QString kReminderInUseMessage =
    QStringLiteral("Reminder file in use on another workstation.");
inline const QString kBillInUseMessage =
    QStringLiteral("Billing file in use on another workstation.");
inline const QString kBillLineInUseMessage =
    QStringLiteral("Billing item file in use on another workstation.");
inline const QString kPatientInUseMessage =
    QStringLiteral("Patient file in use on another workstation.");
inline const QString kGuarantorInUseMessage =
    QStringLiteral("Guarantor file in use on another workstation.");

// The OK of "Select Responsible Party" for a patient's responsible party. `patient` is the
// patient window's cursor holding the row with the new CLIENTTYPE and CLIENT; `previousType`
// and `previousCode` the party it had when the dialog opened (the patient's own code for "S").
// For a patient already on file: every appointment, task, reminder, bill and bill line of the
// patient is re-pointed to the new party, and when the bills' charges (with their tax) or
// payments are not zero the patient is posted and those amounts move from the old party's family
// totals to the new one's; all of these rows are written together, or none. Every row it will
// change is locked first: when another workstation holds one, nothing changes and the message
// names the file that row is in.
RuleOutcome ChangeResponsibleParty(TFileForm& files, db::Cursor& patient,
                                   const QString& previousType, const QString& previousCode);

}  // namespace tolvenix
