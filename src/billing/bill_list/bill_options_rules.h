#pragma once

#include <QString>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Whether the provider is an employee on file (a blank code never is), or the failure of its
// search.
db::Result<bool> ProviderOnFile(TFileForm& files, const QString& provider);

// The caption of insurer n's group on the billing page: "&Primary Insurance - " and the code,
// or the bare caption when the code is blank.
QString InsurerGroupCaption(int insurer, const QString& code);

// The insured's name, "last, first middle": an address for the kind "G", else a patient; blank
// when not on file or when its search failed (kept in `failures`).
QString InsuredName(TFileForm& files, const QString& kind, const QString& code,
                    FirstFailure& failures);

// "Update Patient": the responsible party's row is posted (ending its hold), the bill's
// insurance blocks are copied into the patient row and posted, and the responsible party is
// put back in edit. Either cursor of the caller may be missing (nullptr).
db::Status UpdatePatientFromBill(db::Cursor& bill, db::Cursor* party, db::Cursor* patient);

}  // namespace tolvenix
