#pragma once

#include <cstdint>
#include <string_view>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The running totals of patients and responsible parties, kept by the rule on post of bill
// lines, the billing window's bill, batch payments, the finance-charge and contract runs, the
// balance reset and the sample practice: each rule is written here once and they all call it.
// "Money is zero" itself is IsZeroMoney (core/text/money.h).

// A line is a payment exactly when its code is a patient or insurance payment; a line whose
// code is not on file is a payment when its amount is negative.
bool IsPaymentCode(bool codeOnFile, std::string_view codeType, double extended);
// A code type of a patient or insurance payment (PP, IP). By itself it is the rule of the
// reports and filters that go by the type alone (the code's, or the type stored on the line):
// a line whose code is not on file counts by that type, not by its amount's sign.
bool IsPaymentType(std::string_view codeType);

// A field the rules add amounts to (a bill's, patient's or party's totals, a contract's unbilled
// balance, a code's stock), so that one post's share of it can be told from another's. Other
// number fields (the last payment, a fee, a counter) are set to a value.
bool IsRunningTotal(std::string_view field);

// BAL_FLAG: the balance is not zero (IsZeroMoney; the financial reports find open balances by
// this flag).
bool BalanceFlag(double balance);

// Whether a payment dated `date` becomes the last payment: when there is none yet (LAST_PMT
// blank or LAST_PDATE empty) or the last one is dated before it. Of two payments on one day the
// first stays the last payment.
bool MovesLastPayment(bool lastPaymentBlank, int32_t lastPaidDate, int32_t date);

// Whether a charge dated `date` moves FIRST_DATE (empty or later) or LAST_DATE (empty or
// earlier). A line without a date moves neither.
bool MovesFirstVisit(int32_t firstDate, int32_t date);
bool MovesLastVisit(int32_t lastDate, int32_t date);

// The rules below work on a row in edit or insert and post nothing.

// BALANCE := CHARGES + PAYMENTS, and BAL_FLAG from it (a patient row).
db::Status SetPatientBalance(db::Cursor& patient);
// BAL_FLAG from the row's BALANCE as it stands (a patient row).
db::Status SetBalanceFlag(db::Cursor& patient);
// FAMILY_BAL := FAMILY_FEE + FAMILY_PAY (a patient or guarantor row).
db::Status SetFamilyBalance(db::Cursor& party);

// Which of the two totals an amount goes to.
enum class MoneyTotal { Charges, Payments };

// CHARGES or PAYMENTS of a patient row grows by the amount (to the cent); its balance and flag
// follow. The other total is left as stored.
db::Status AddToPatient(db::Cursor& patient, MoneyTotal total, double amount);
// FAMILY_FEE or FAMILY_PAY of a patient or guarantor row grows by the amount; FAMILY_BAL
// follows.
db::Status AddToFamily(db::Cursor& party, MoneyTotal total, double amount);

// LAST_PDATE and LAST_PMT of a patient row become `date` and `amount` (the line's EXTENDED,
// negative for a payment) when MovesLastPayment says so.
db::Status NotePayment(db::Cursor& patient, double amount, int32_t date);
// FIRST_DATE becomes `first` and LAST_DATE becomes `last` where they move them.
db::Status NoteVisits(db::Cursor& patient, int32_t first, int32_t last);

}  // namespace tolvenix
