#pragma once

#include <QString>
#include <memory>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;

// A cursor of the claim code's own on a practice table, shared, on `tag` (nullptr: none).
db::Result<std::unique_ptr<db::Cursor>> OpenClaimCursor(TFileForm& files, int table, const char* tag);

// The row of `table` whose `keyField` (the field of its active tag) holds `code`: the table, or
// nullptr when the code is blank or has no row, so the caller reads blank values rather than
// whatever row the cursor held before; or the failure of the search (never read as no row).
db::Result<db::Cursor*> SeekClaimRow(db::Cursor& table, std::string_view keyField, const QString& code);

// The FeeDetail row (tag BILL_CODE) of a billing code under the patient's fee schedule, else the
// code's first row; nullptr or the failure as above.
db::Result<db::Cursor*> SeekLineFee(db::Cursor& fees, const QString& code, const QString& feeSchedule);

}  // namespace tolvenix
