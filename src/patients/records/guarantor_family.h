#pragma once

#include <QString>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// "Male", "Female" or blank for a SEX value.
QString SexText(const QString& sex);

// Copies the guarantor's address and home phone into every patient of its family through the
// shared patient cursor (its rules on post apply). A patient held by another workstation is
// passed over and counted, so that the window can say how many were not changed. The shared
// cursor is left in its CODE order without a range.
struct FamilyAddressUpdate {
    int updated = 0;
    int skipped = 0;
};
db::Result<FamilyAddressUpdate> UpdateFamilyAddresses(TFileForm& files, db::Cursor& guarantor);

}  // namespace tolvenix
