#pragma once

#include <QString>
#include <cstdint>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The invoice list's rows: a patient's bills (or estimates) highest number first, or every row
// of the file (by patient code and bill number, both descending) when the code is blank.
db::Status ListPatientBills(db::Cursor& bills, const QString& patient);

// The billing history of one bill (tag INVOICE, in date order), on its first row.
db::Status ListBillHistory(db::Cursor& history, int invoice);

// A new billing-history row of the bill, dated `today`, left in insert for the user.
db::Status StartBillHistoryRow(db::Cursor& history, int invoice, int32_t today);

// "+" / "-" on a history row's date: one day later or earlier, an empty date taken as today;
// the row is put in edit (a new row started when there is none).
db::Status StepBillHistoryDate(db::Cursor& history, int invoice, int32_t today, int days);

}  // namespace tolvenix
