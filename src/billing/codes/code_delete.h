#pragma once

#include <QString>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kCodeUsedInTransactionMessage = QStringLiteral(
    "This billing code has already been used in a transaction and cannot be deteted.");
inline const QString kCodeUsedInEstimateMessage = QStringLiteral(
    "This billing code has already been used in an estimate and cannot be deteted.");
inline const QString kCodeUsedInReminderMessage = QStringLiteral(
    "This billing code has already been used in a reminder and cannot be deteted.");
inline const QString kCodeUsedInAppointmentMessage = QStringLiteral(
    "This billing code has already been used in an appointment and cannot be deteted.");
// References among the codes themselves, which would otherwise be left naming nothing.
inline const QString kCodeInCompoundMessage =
    QStringLiteral("This billing code is part of the compound code %1 and cannot be deleted.");
inline const QString kCodeIsWriteOffCodeMessage =
    QStringLiteral("This billing code is the write-off code of %1 and cannot be deleted.");
inline const QString kCodeIsFollowupMessage = QStringLiteral(
    "This billing code is the followup procedure of %1 and cannot be deleted.");

// Deletes the code `codes` stands on with its fee rows under every schedule, unless a bill
// line, estimate line, reminder, appointment, compound code, another code's write-off or
// another code's followup procedure names it: then the first such reference's message, and
// nothing is deleted. The cursor is left on the row after the deleted one.
RuleOutcome DeleteBillingCode(TFileForm& files, db::Cursor& codes);

}  // namespace tolvenix
