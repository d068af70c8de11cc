#pragma once

#include <QString>
#include <optional>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kMissingCodeMessage = QStringLiteral("Missing code.");
inline const QString kCodeOnFileMessage = QStringLiteral("Billing code already on file.");
inline const QString kInvalidWriteOffCodeMessage =
    QStringLiteral("Invalid write-off code entered.");

// The code types as the code window names them, in its list's order.
struct CodeTypeName {
    const char* code;
    const char* name;
};
inline constexpr CodeTypeName kCodeTypes[] = {
    {"CH", "Procedure"},         {"PC", "Patient Charge"},    {"PP", "Patient Payment"},
    {"IP", "Insurance Payment"}, {"CA", "Credit Adjustment"}, {"WO", "Write-Off"},
};

// The defaults of a new row of the code window.
db::Status SetNewCodeDefaults(db::Cursor& code);

// The code window's rules on post of its own code cursor, in their order: a new code trimmed
// and checked (missing, already on file), the graph category, the tax code, the CDT code, the
// standard schedule when there is none, the code's row under every schedule (through
// `feeDetails`, the window's own fee cursor), the co-pay class, the short-list key, the bill
// flags and the payment type. A refusal leaves the row in edit and names the code field.
RuleOutcome CodeWindowBeforePost(TFileForm& files, db::Cursor& code, db::Cursor& feeDetails,
                                 bool isNew);

// Adds schedule "0" "Standard Fee Schedule" when the schedule file has no row.
db::Status EnsureStandardFeeSchedule(db::Cursor& schedules);

// Gives every schedule without a row for the code a bare row (code, schedule, deductible on),
// as the fee page does before it shows the code's rows.
db::Status AddMissingFeeRows(db::Cursor& schedules, db::Cursor& feeDetails,
                             const std::string& billCode);

inline const QString kInvalidApptLengthMessage =
    QStringLiteral("\"%1\" is not an appointment length (hours:minutes).");

// The appointment length shown as "HH:MM" (blanks for none, or HHMM) stepped by `minutes`, never
// below 0:00; the HHMM number. nullopt when the places are partly filled, hold anything but
// digits or the minutes pass 59, so that a digit is never read in another place.
std::optional<int> StepAppointmentLength(const QString& shown, int minutes);

}  // namespace tolvenix
