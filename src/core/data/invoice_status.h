#pragma once

#include <string>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The status rule every post of a bill (or estimate) row runs, on the row in edit or insert:
// BALANCE := CHARGES + TAX + PAYMENTS, the pending-claim flag PENDING, INS1_MED to INS3_MED
// from the insurance types, the claim flags of insurers without a code cleared, and the aging
// fields. Posts nothing; Invalid when the row is not in edit or insert.
db::Status UpdateInvoiceStatus(db::Cursor& bill);

// Copies a patient's insurance blocks and claim-form fields into the bill row in edit or
// insert: every field of the bill whose name begins with "INS" that the patient also has, then
// the fixed list of claim-form fields (NotFound when either row lacks one of them).
db::Status CopyInsuranceFields(db::Cursor& bill, db::Cursor& patient);

// The name of a field of the `n`th insurance block (1 to 3) of a bill or patient row:
// "INS" + n + suffix, as "INS2_CODE".
std::string InsuranceField(int n, const char* suffix);

}  // namespace tolvenix
