#pragma once

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The three windows over the contact file; they differ in new-row values, messages and the
// title and photo rules.
enum class ContactKind { Guarantor, Address, InsuranceCompany };

inline const QString kMissingContactCodeMessage = QStringLiteral("Missing contact code.");
inline const QString kContactCodeOnFileMessage = QStringLiteral("Contact code already on file.");
inline const QString kContactCodeInPatientsMessage =
    QStringLiteral("Contact code already used in the patient file.");
inline const QString kMissingInsuranceCodeMessage =
    QStringLiteral("Missing insurance company code.");
inline const QString kInsuranceCodeOnFileMessage =
    QStringLiteral("Insurance company code already on file.");
inline const QString kInsuranceCodeInPatientsMessage =
    QStringLiteral("Insurance company code already used in the patient file.");

// A new contact row (in insert): INDIVIDUAL true; a guarantor gets TYPE "G" and FULL_TIME false,
// an insurance company TYPE "I"; an address keeps its TYPE blank until one is chosen.
db::Status FillNewContact(db::Cursor& row, ContactKind kind);

// Checks and completes a contact row before it is posted: for a new row the code (trimmed;
// blank codes numbered from the last name, or the company, when "Auto Number Addresses" is on;
// missing; already a contact or a patient code, hidden rows included); then INDIVIDUAL,
// FULLNAME, PILOT_STAT; an address also its TITLE and photo; then the data module's rule for
// contacts. A refusal changes no field. `row` is the window's own cursor on the contact file.
RuleOutcome ContactPostRules(TFileForm& files, db::Cursor& row, ContactKind kind);
RuleOutcome PostContact(TFileForm& files, db::Cursor& row, ContactKind kind);

// "&Delete" of the contact windows and the address list, after "Delete record?": DeleteContact
// must allow it; a contact with a hand-held ID is kept with PILOT_STAT 2, any other deleted.
RuleOutcome DeleteContactRecord(TFileForm& files, db::Cursor& contacts);

}  // namespace tolvenix
