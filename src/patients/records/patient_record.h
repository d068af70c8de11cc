#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The template patient every new patient starts from.
inline const QString kDefaultPatientCode = QStringLiteral("0");

inline const QString kMissingPatientCodeMessage = QStringLiteral("Missing patient code.");
// Every patient has a last name: a nameless row would be listed, coded and billed as nobody.
inline const QString kMissingLastNameMessage = QStringLiteral("Missing last name.");
inline const QString kPatientCodeOnFileMessage = QStringLiteral("Patient code already on file.");
inline const QString kPatientCodeInGuarantorsMessage =
    QStringLiteral("Patient code already used in guarantor file.");
inline const QString kInvalidProviderMessage = QStringLiteral("Invalid provider code.");
inline const QString kInvalidReferralMessage = QStringLiteral("Invalid referral code.");
inline const QString kInvalidFeeScheduleMessage = QStringLiteral("Invalid fee schedule.");
inline const QString kInvalidInsuranceMessage = QStringLiteral("Invalid insurance code.");
inline const QString kInvalidGuarantorCodeMessage =
    QStringLiteral("Invalid guarantor code selected.");
inline const QString kGuarantorHasGuarantorMessage = QStringLiteral(
    "Invalid guarantor selected.  The patient selected as this patient's guarantor is itself set "
    "to another guarantor.");
// A patient that answers for others keeps answering for itself (no two-level families).
inline const QString kGuarantorOfOthersMessage = QStringLiteral(
    "Invalid guarantor selected.  This patient is itself the guarantor of another patient.");

// Fills a new patient row (in insert) from the template patient "0": every field of the
// template except the code, with the running totals zeroed and their dates empty. Without a
// template: the built-in defaults (logicals false, "Self" as responsible and insured party,
// insurance types "6", Bill Patient and the three Always Bill boxes on, fee schedule "0").
db::Status FillNewPatient(TFileForm& files, db::Cursor& row);

// Checks and completes a patient row before it is posted, in the order that decides which
// message wins: last name (not of the template), code (new rows only; blank codes numbered automatically), provider, referral,
// fee schedule, the three insurance companies, responsible party; then the completions (own
// insured party of a new row, balances, medical flags, contract balance, Always Bill, types,
// full name, photo, zip list). A refusal changes no field. `row` is the window's own cursor on
// the patient file (not a shared cursor of `files`); `defaultSettings` is the mode in which the
// template "0" itself is edited.
RuleOutcome PatientPostRules(TFileForm& files, db::Cursor& row, bool defaultSettings = false);

// The rules above, then the post: what "&OK", a page change and closing do with a pending row.
RuleOutcome PostPatient(TFileForm& files, db::Cursor& row, bool defaultSettings = false);

// Default Patient Settings: shows the template on `patients` (its filter switched off) and
// makes it from the built-in defaults when it is missing.
RuleOutcome OpenDefaultPatientRecord(TFileForm& files, db::Cursor& patients);

}  // namespace tolvenix
