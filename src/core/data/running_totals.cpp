/*
 * Shared rules for payment and charge totals on patient and party rows. The small predicates
 * decide whether a line is a payment and whether a date moves the last-payment or visit dates. The
 * Set functions work out a balance again from the totals stored on the row, and AddToPatient and
 * AddToFamily call them right after adding, so a balance always follows its totals.
 */
#include "core/data/running_totals.h"

#include "core/data/money_field.h"
#include "core/text/money.h"

namespace tolvenix {

bool IsPaymentCode(bool codeOnFile, std::string_view codeType, double extended) {
    // A code that is not on file goes by its sign with a small margin: -5.00 is a payment, while 0
    // or -0.00005 is a charge.
    if (!codeOnFile) return extended < -0.0001;
    return IsPaymentType(codeType);
}

bool IsPaymentType(std::string_view codeType) {
    return codeType == "PP" || codeType == "IP";
}

bool IsRunningTotal(std::string_view field) {
    static constexpr std::string_view kTotals[] = {
        "CHARGES",    "PAYMENTS",   "TAX",        "TAXABLE",  "BALANCE",
        "FAMILY_FEE", "FAMILY_PAY", "FAMILY_BAL", "CONT_BAL", "ON_HAND"};
    for (std::string_view total : kTotals)
        if (field == total) return true;
    return false;
}

bool BalanceFlag(double balance) {
    return !IsZeroMoney(balance);
}

bool MovesLastPayment(bool lastPaymentBlank, int32_t lastPaidDate, int32_t date) {
    // With lastPaidDate 20 and date 20 this is false unless LAST_PMT is blank, so the earlier
    // payment of that day stays.
    return lastPaymentBlank || lastPaidDate == 0 || lastPaidDate < date;
}

bool MovesFirstVisit(int32_t firstDate, int32_t date) {
    // A stored date of 0 counts as empty, so any dated charge moves it; an undated line (0) never
    // does.
    return date > 0 && (firstDate == 0 || date < firstDate);
}

bool MovesLastVisit(int32_t lastDate, int32_t date) {
    return date > 0 && (lastDate == 0 || date > lastDate);
}

db::Status SetPatientBalance(db::Cursor& patient) {
    // A payment is added as a negative amount, so CHARGES 100 and PAYMENTS -40 give BALANCE 60.
    const db::Result<double> balance = SumOfFields(patient, {"CHARGES", "PAYMENTS"});
    if (!balance) return balance.status();
    if (db::Status s = SetMoney(patient, "BALANCE", *balance); !s) return s;
    return SetBalanceFlag(patient);
}

db::Status SetBalanceFlag(db::Cursor& patient) {
    const db::Result<double> balance = patient.number("BALANCE");
    if (!balance) return balance.status();
    return patient.setBool("BAL_FLAG", BalanceFlag(*balance));
}

db::Status SetFamilyBalance(db::Cursor& party) {
    const db::Result<double> balance = SumOfFields(party, {"FAMILY_FEE", "FAMILY_PAY"});
    if (!balance) return balance.status();
    return SetMoney(party, "FAMILY_BAL", *balance);
}

db::Status AddToPatient(db::Cursor& patient, MoneyTotal total, double amount) {
    db::Status s =
        AddMoney(patient, total == MoneyTotal::Payments ? "PAYMENTS" : "CHARGES", amount);
    // When the add fails, the balance is not worked out again and the failing status is returned.
    return s ? SetPatientBalance(patient) : s;
}

db::Status AddToFamily(db::Cursor& party, MoneyTotal total, double amount) {
    db::Status s =
        AddMoney(party, total == MoneyTotal::Payments ? "FAMILY_PAY" : "FAMILY_FEE", amount);
    return s ? SetFamilyBalance(party) : s;
}

db::Status NotePayment(db::Cursor& patient, double amount, int32_t date) {
    // When the payment does not move the last payment, nothing on the row changes and this returns
    // success.
    if (!MovesLastPayment(patient.isBlank("LAST_PMT"), patient.asDate("LAST_PDATE"), date))
        return {};
    if (db::Status s = patient.setDate("LAST_PDATE", date); !s) return s;
    return SetMoney(patient, "LAST_PMT", amount);
}

db::Status NoteVisits(db::Cursor& patient, int32_t first, int32_t last) {
    if (MovesFirstVisit(patient.asDate("FIRST_DATE"), first))
        if (db::Status s = patient.setDate("FIRST_DATE", first); !s) return s;
    if (MovesLastVisit(patient.asDate("LAST_DATE"), last))
        if (db::Status s = patient.setDate("LAST_DATE", last); !s) return s;
    return {};
}

}  // namespace tolvenix
