#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kInvalidRecallPatientMessage = QStringLiteral("Invalid Patient Code");
inline const QString kInvalidRecallDateMessage = QStringLiteral("Invalid Recall Date");
inline const QString kInvalidRecallProcedureMessage = QStringLiteral("Invalid Procedure Code");
inline const QString kMissingRecallDescriptionMessage =
    QStringLiteral("Missing procedure code or description.");

// Checks and completes a reminder of the Reminders window before it is posted: the patient must
// exist and gives its responsible party; the date is required; a procedure must be a billing
// code and fills a blank description; the description must not be blank; ALERT follows the
// kind. A refusal changes no field. `row` is the window's own cursor on the reminder file.
RuleOutcome ReminderPostRules(TFileForm& files, db::Cursor& row);
RuleOutcome PostReminder(TFileForm& files, db::Cursor& row);

// Whether a reminder of kind `rclType` is shown when alerts of `kind` are asked for: its own
// kind, or "T" for every kind but the look-up alerts "L".
bool AlertShownFor(const QString& rclType, const QString& kind);

}  // namespace tolvenix
