#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kPatientHasTransactionsMessage =
    QStringLiteral("Cannot delete a patient with transactions on file.");
inline const QString kPatientHasBillsMessage =
    QStringLiteral("Cannot delete a patient with bills on file.");
inline const QString kPatientHasEstimatesMessage =
    QStringLiteral("Cannot delete a patient with estimates on file.");
inline const QString kPatientHasAppointmentsMessage =
    QStringLiteral("Cannot delete a patient with appointments on file.");
inline const QString kPatientHasRemindersMessage =
    QStringLiteral("Cannot delete a patient with reminders on file.");
inline const QString kPatientHasTasksMessage =
    QStringLiteral("Cannot delete a patient with tasks on file.");
inline const QString kPatientIsGuarantorMessage =
    QStringLiteral("Cannot delete a patient that is the guarantor of another patient.");
inline const QString kPatientIsInsuredMessage =
    QStringLiteral("Cannot delete a patient that is the insured party of another patient.");
inline const QString kPatientIsReferralMessage =
    QStringLiteral("Cannot delete a patient that is the referral of another patient.");

// Deletes the patient `patients` is on, with its images, unless something still refers to it:
// bill lines, bills, estimate lines and headers, appointments, reminders, tasks, patients it
// answers for, insures or referred. A refusal deletes nothing.
RuleOutcome DeletePatient(TFileForm& files, db::Cursor& patients);

}  // namespace tolvenix
