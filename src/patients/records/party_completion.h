#pragma once

#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

inline const QString kInvalidGuarantorSelectedText = QStringLiteral("Invalid Guarantor Selected");

// After the responsible party is confirmed: a patient without an address (ADDRESS1 blank) whose
// party is another patient ("P") or a guarantor ("G") on file takes the party's address and home
// phone; from a responsible patient also its insurance blocks that name a company (company,
// program name, ID, group) with the insured party set to whom that patient's block names ("P"
// with the responsible patient's own code when it insures itself, else its insured patient or
// guarantor) and the relationship "Other". `patient` is the window's cursor; the row is put in edit when changed.
db::Status CompleteFromResponsibleParty(TFileForm& files, db::Cursor& patient);

// Copies the insurance blocks of a family patient `party` that name a company (company, program
// name, ID, group) into `patient` (in edit or insert) with the relationship "Other" and the
// insured party set to the policy holder: the one `party`'s block names ("P" or "G"), or
// `party` itself ("P" with its code) when it insures itself. Never a self-insured block under
// another's ID. A block of `party` without a company leaves the patient's block as it is.
db::Status CopyFamilyInsurance(db::Cursor& patient, db::Cursor& party);

// The OK of the dialog for the insured party of block n (1 to 3): the kind "S" makes the patient
// its own insured party.
db::Status ConfirmInsuredParty(db::Cursor& patient, int block);

// The insured-party label of block n: "(Patient)" or "(Guarantor)" after the insured's name, or
// "(Self)"; "Invalid Guarantor Selected" when the insured is not on file. While the row is in
// edit or insert, a self-insured block gets the relationship "M" (Self).
db::Result<QString> InsuredPartyText(TFileForm& files, db::Cursor& patient, int block);

}  // namespace tolvenix
