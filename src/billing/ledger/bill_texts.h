#pragma once

#include <QString>

namespace tolvenix {

// Messages of bill entry, word for word as the user sees them.
namespace BillText {
inline const QString kInvalidPatient = QStringLiteral("Invalid patient entered.");
inline const QString kMissingInvoiceNumber = QStringLiteral("Missing invoice number.");
inline const QString kMissingDate = QStringLiteral("Missing date.");
inline const QString kInvalidProvider = QStringLiteral("Invalid provider entered.");
inline const QString kPartyInUse =
    QStringLiteral("Patient or guarantor is in use on another workstation.");
inline const QString kNotThisPatientsBill =
    QStringLiteral("Invoice entered does not belong to the patient selected.");
inline const QString kBillInUse = QStringLiteral("Invoice in use on another workstation.");
inline const QString kBillingLocked =
    QStringLiteral("Unable to lock billing record.\n\rAlready locked by ");
// A responsible party that is not on file: the bill is not opened, nothing is held or written.
inline const QString kPartyNotOnFile = QStringLiteral(
    "The responsible party %1 of this patient is not on file. Choose a responsible party in the "
    "patient window first.");

inline const QString kInvalidDate = QStringLiteral("Invalid Date");
inline const QString kInvalidEmployee = QStringLiteral("Invalid Employee");
inline const QString kInvalidBillingCode = QStringLiteral("Invalid Billing Code");
inline const QString kCompoundTooLong = QStringLiteral("Compound code exceeds 100 codes.");
inline const QString kCodeLocked =
    QStringLiteral("Billing code locked by another process or user.");
inline const QString kNoEditRight =
    QStringLiteral("Security clearance does not allow editing posted transactions.");
inline const QString kNoDeleteRight =
    QStringLiteral("Security clearance does not allow deleting posted invoices.");

inline const QString kInvalidPaymentCode = QStringLiteral("Invalid payment code entered.");

inline const QString kAuditDeleted = QStringLiteral("Record Deleted");
inline const QString kAuditEdited = QStringLiteral("Record Edited");

// A step after a line is stored that could not be saved: what (as "the stock of EXAM"), and
// why.
inline QString NotSavedMessage(const QString& what, const QString& reason) {
    return QStringLiteral("The line is stored, but %1 could not be saved: %2").arg(what, reason);
}
inline QString StockOf(const QString& code) {
    return QStringLiteral("the stock of %1").arg(code);
}
inline QString RecallFor(const QString& code) {
    return QStringLiteral("the recall for %1").arg(code);
}
inline const QString kUnmarkFailed =
    QStringLiteral("The line still says its stock was taken, though it was not: %1");

inline const QString kTaxCode = QStringLiteral("TAX");
inline const QString kTaxCodeDesc = QStringLiteral("State Sales Tax");
}  // namespace BillText

}  // namespace tolvenix
