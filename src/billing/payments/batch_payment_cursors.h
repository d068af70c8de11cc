#pragma once

#include <memory>

#include "billing/payments/batch_payment.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The batch payment's own cursors on the practice files (the data module's rules on post do not
// run for them; the batch payment's own rules do).
struct BatchPayment::Cursors {
    std::unique_ptr<db::Cursor> patients;   // Patient on CODE
    std::unique_ptr<db::Cursor> client;     // the responsible party: Patient or Contact on CODE
    std::unique_ptr<db::Cursor> bills;      // Invoice on CLIENT, ranged to the party
    std::unique_ptr<db::Cursor> lines;      // Tran on INVOICE (a bill's lines by date)
    std::unique_ptr<db::Cursor> items;      // Tran on ITEM (a bill's lines by item)
    std::unique_ptr<db::Cursor> codes;      // Code on CODE
    std::unique_ptr<db::Cursor> employees;  // Employee on EMPLOYEE
    bool finishing = false;                 // the bill rule leaves the window's totals alone
};

namespace batch_detail {

// Puts the cursor's tag on the rows whose key begins with the bill number, first row current.
db::Status RangeBill(db::Cursor& lines, double invoice);
// Whether an amount counts (it is not IsZeroMoney).
bool Counts(double amount);

}  // namespace batch_detail
}  // namespace tolvenix
