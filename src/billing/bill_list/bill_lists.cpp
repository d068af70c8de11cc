/*
 * Positions the invoice-list and billing-history cursors and starts or edits history rows; each
 * step runs only after the previous one succeeded, and the first failing cursor status is
 * returned.
 */
#include "billing/bill_list/bill_lists.h"

#include "patients/keys/key_builder.h"

namespace tolvenix {

db::Status ListPatientBills(db::Cursor& bills, const QString& patient) {
    if (db::Status s = bills.setIndex("PATIENT1"); !s) return s;
    const QString code = patient.trimmed();
    // Trimming first makes an all-space code list the whole file.
    if (code.isEmpty()) return bills.first();
    return SetKeyRange(bills, KeyBuilder().code(code.toStdString()));
}

db::Status ListBillHistory(db::Cursor& history, int invoice) {
    if (db::Status s = history.setIndex("INVOICE"); !s) return s;
    return SetKeyRange(history, KeyBuilder().number(invoice));
}

db::Status StartBillHistoryRow(db::Cursor& history, int invoice, int32_t today) {
    db::Status s = history.append();
    if (s) s = history.setNumber("INVOICE", invoice);
    if (s) s = history.setDate("DATE", today);
    return s;
}

db::Status StepBillHistoryDate(db::Cursor& history, int invoice, int32_t today, int days) {
    db::Status s;
    // A cursor already in insert or edit is changed in place, with no new append or edit.
    if (history.state() == db::CursorState::Browse) {
        // A row started by the key has no date yet: the key makes it today.
        if (history.isEmpty() || history.eof()) {
            s = history.append();
            if (s) s = history.setNumber("INVOICE", invoice);
        } else {
            s = history.edit();
        }
    }
    if (!s) return s;
    const int32_t date = history.asDate("DATE");
    // An empty date becomes today itself, not today plus `days`: with days -1 it gives today.
    return history.setDate("DATE", date == 0 ? today : date + days);
}

}  // namespace tolvenix
