#pragma once

#include <QDate>
#include <QString>

#include "core/data/file_form.h"
#include "patients/records/rule_outcome.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The age column of a guarantor's family: months up to 35 months, then years (and months), or
// days under a month; "0 Days" without a birth date.
QString FamilyAgeText(const QDate& birth, const QDate& today);

// "Male", "Female" or blank for a SEX value.
QString SexText(const QString& sex);

// The question of "&Update Addresses" for the guarantor `guarantor` is on.
QString UpdateAddressesQuestion(db::Cursor& guarantor);

// Copies the guarantor's address and home phone into every patient of its family through the
// shared patient cursor (its rules on post apply). A patient held by another workstation is
// passed over; the message then says how many could not be changed. The shared cursor is left
// in its CODE order without a range.
struct FamilyAddressUpdate {
    int updated = 0;
    int skipped = 0;
};
db::Result<FamilyAddressUpdate> UpdateFamilyAddresses(TFileForm& files, db::Cursor& guarantor);
QString FamilyAddressesSkippedMessage(int skipped);

}  // namespace tolvenix
