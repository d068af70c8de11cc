// Finishing a batch payment: the staged amounts become payment and write-off lines, and the
// bills', patients' and responsible party's totals follow.

#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_totals.h"
#include "billing/payments/batch_payment.h"
#include "billing/payments/batch_payment_cursors.h"
#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/money_field.h"
#include "core/data/row_post.h"
#include "core/data/row_text.h"
#include "core/data/running_totals.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/text/money.h"

namespace tolvenix {

using batch_detail::Counts;
using batch_detail::RangeBill;
using bill_detail::JulianOf;

namespace {

db::Status ClearStaged(db::Cursor& row, int count) {
    static const char* const fields[] = {"VALUE1", "VALUE2", "VALUE3",
                                         "VALUE4", "VALUE5", "VALUE6"};
    db::Status s;
    for (int i = 0; s && i < count; ++i) s = SetMoney(row, fields[i], 0);
    return s;
}

}  // namespace

db::Status BatchPayment::writeLine(const QString& code, double item, double amount,
                                   bool* isPayment) {
    db::Cursor& bill = *m_c->bills;
    db::Cursor& out = *m_c->items;
    QString type, description;
    auto found = SeekKey(*m_c->codes, "CODE", TextKey(code));
    if (!found) return found.status();
    const bool onFile = *found;
    if (onFile) {
        type = Text(*m_c->codes, "CODE_TYPE");
        description = Text(*m_c->codes, "DESC");
    }
    // Counted as the bill totals and the balance reset count the line.
    *isPayment = IsPaymentLine(onFile, type, -amount);
    const QString provider =
        m_header.provider.isEmpty() ? Text(bill, "EMPLOYEE") : m_header.provider;
    const QDateTime now = Clock::instance().now();
    const int32_t date = JulianOf(m_header.date);
    auto put = [&](const char* field, const QString& text) {
        return out.setString(field, text.toStdString());
    };
    db::Status s = out.clearRange();
    if (s) s = out.append();
    if (s) s = out.setNumber("INVOICE", bill.asNumber("INVOICE"));
    if (s) s = put("CLIENT", Text(bill, "CLIENT"));
    if (s) s = put("CLIENTTYPE", Text(bill, "CLIENTTYPE"));
    if (s) s = put("PATIENT", Text(bill, "PATIENT"));
    if (s) s = put("EMPLOYEE", provider);
    if (s) s = put("CODE", code);
    if (s) s = put("CODE_TYPE", type);
    if (s) s = put("DESC", description);
    if (s) s = out.setDate("DATE", date);
    if (s) s = out.setDate("AGE_DATE", date);
    if (s) s = SetMoney(out, "AMOUNT", IsNegatedCodeType(type) ? amount : -amount);
    if (s) s = out.setNumber("ITEM", item);
    if (s) s = out.setNumber("UNITS", 1);
    if (s) s = SetMoney(out, "EXTENDED", -amount);
    for (const char* field : {"TAXABLE", "POSTED", "INV_POSTED"})
        if (s) s = out.setBool(field, false);
    if (s && !m_header.reference.isEmpty())
        s = out.setMemoText("NOTES", m_header.reference.toStdString());
    if (s) s = put("USER_CODE", LogonEmployee());
    if (s) s = out.setDate("USER_DATE", JulianOf(now.date()));
    if (s) s = put("USER_TIME", bill_detail::ClockText(now.time()));
    return PostOrCancel(out, s);
}

db::Status BatchPayment::chargeParty(double payments, double others) {
    db::Cursor& bill = *m_c->bills;
    db::Cursor& patients = *m_c->patients;
    // The bill's patient: its own totals.
    auto onPatient = SeekKey(patients, "CODE", TextKey(Text(bill, "PATIENT")));
    if (!onPatient) return onPatient.status();
    if (*onPatient) {
        db::Status s = patients.edit();
        if (s) s = AddToPatient(patients, MoneyTotal::Charges, -others);
        if (s) s = AddToPatient(patients, MoneyTotal::Payments, -payments);
        if (!(s = PostOrCancel(patients, s))) return s;
    }
    // The responsible party's family totals (a party no longer on file is left alone).
    db::Cursor& client = *m_c->client;
    auto onParty = SeekKey(client, "CODE", TextKey(m_clientCode));
    if (!onParty || !*onParty) return onParty.status();
    db::Status s = client.edit();
    if (s) s = AddToFamily(client, MoneyTotal::Charges, -others);
    if (s) s = AddToFamily(client, MoneyTotal::Payments, -payments);
    if (s && !m_clientIsContact) s = SetBalanceFlag(client);
    return PostOrCancel(client, s);
}

db::Status BatchPayment::addPayment(double item, double payment, double writeOff) {
    ReleaseHold();
    const uint32_t billRecno = m_c->bills->recordNumber();
    double payments = 0, others = 0;
    const std::pair<QString, double> parts[] = {{m_header.paymentCode, payment},
                                                {m_header.writeOffCode, writeOff}};
    for (const auto& [code, amount] : parts) {
        if (!Counts(amount)) continue;
        bool isPayment = false;
        if (db::Status s = writeLine(code, item, amount, &isPayment); !s) return s;
        (isPayment ? payments : others) += amount;
        if (!isPayment || &code != &parts[0].first) continue;
        // The patient's last payment.
        db::Cursor& patients = *m_c->patients;
        const int32_t date = JulianOf(m_header.date);
        auto onPatient = SeekKey(patients, "CODE", TextKey(Text(*m_c->bills, "PATIENT")));
        if (!onPatient) return onPatient.status();
        if (!*onPatient) continue;
        if (!MovesLastPayment(patients.isBlank("LAST_PMT"), patients.asDate("LAST_PDATE"), date))
            continue;
        db::Status s = patients.edit();
        if (s) s = NotePayment(patients, -amount, date);
        if (!(s = PostOrCancel(patients, s))) return s;
    }
    db::Cursor& bill = *m_c->bills;
    if (db::Status s = bill.goTo(billRecno); !s) return s;
    db::Status s = bill.edit();
    if (s) s = SetMoney(bill, "PAYMENTS", bill.asNumber("PAYMENTS") - payments);
    if (s) s = SetMoney(bill, "CHARGES", bill.asNumber("CHARGES") - others);
    // Only a payment actually written marks its insurers paid (a cancelled one leaves no mark).
    if (s && Counts(payment)) s = markPaid();
    if (!(s = PostOrCancel(bill, s ? billRule() : s))) return s;
    return chargeParty(payments, others);
}

db::Status BatchPayment::Finish(double* remainder) {
    if (remainder) *remainder = 0;
    if (!m_started) return {db::ErrorKind::Invalid, "No payment has been started."};
    const double left = m_paymentAmount - m_applied;
    m_c->finishing = true;
    db::Cursor& bill = *m_c->bills;
    std::vector<uint32_t> party;
    db::Status s = partyBills(&party);
    for (uint32_t recno : party) {
        if (!(s = gotoBill(recno))) break;
        const double v1 = bill.asNumber("VALUE1"), v2 = bill.asNumber("VALUE2");
        if (!Counts(v1) && !Counts(v2)) continue;
        const double invoice = bill.asNumber("INVOICE");
        if (IsZeroMoney(bill.asNumber("VALUE5")) && IsZeroMoney(bill.asNumber("VALUE6"))) {
            // Applied as a whole: a new item after the bill's last one.
            db::Cursor& items = *m_c->items;
            if (!(s = RangeBill(items, invoice))) break;
            auto item = NumberAfterLast(items, "ITEM");
            if (!(s = item.status())) break;
            s = addPayment(*item, v1, v2);
            if (s) s = gotoBill(recno);
            if (s) s = bill.edit();
            if (s) s = ClearStaged(bill, 6);
            if (s) s = postBill();
            if (!s) break;
            continue;
        }
        s = bill.edit();
        if (s) s = ClearStaged(bill, 6);
        if (s) s = postBill();
        // Applied by line: each charge line's amounts on its own item.
        std::vector<uint32_t> staged;
        db::Cursor& lines = *m_c->lines;
        for (s = s ? RangeBill(lines, invoice) : s; s && !lines.eof(); s = lines.next())
            if (MoneySign(lines.asNumber("EXTENDED")) > 0) staged.push_back(lines.recordNumber());
        for (uint32_t line : staged) {
            if (!s || !(s = lines.goTo(line))) break;
            const double p = lines.asNumber("VALUE1"), w = lines.asNumber("VALUE2");
            const double item = lines.asNumber("ITEM");
            if (Counts(p) || Counts(w)) {
                if (!(s = gotoBill(recno))) break;
                s = addPayment(item, p, w);
            }
            if (s) s = lines.goTo(line);
            if (s) s = lines.edit();
            if (s) s = ClearStaged(lines, 4);
            if (s) s = PostOrCancel(lines, s);
        }
        if (s) s = gotoBill(recno);
        if (s) s = bill.edit();
        if (s) s = ClearStaged(bill, 6);
        if (s) s = postBill();
        if (!s) break;
    }
    // Every bill of the party once more, so that its balance and status follow its totals.
    if (s) s = partyBills(&party);
    for (uint32_t recno : party) {
        if (!s) break;
        s = gotoBill(recno);
        if (s) s = bill.edit();
        if (s) s = postBill();
    }
    m_c->finishing = false;
    StoreFirmSettings(m_files, [&](db::Cursor& firm) {
        db::Status s = firm.setString("APPLY_PMT", m_header.paymentCode.toStdString());
        if (s) s = firm.setString("APPLY_WO", m_header.writeOffCode.toStdString());
        return s;
    });
    ReleaseHold();
    m_started = false;
    if (remainder && !IsZeroMoney(left)) *remainder = RoundMoney(left);
    return s;
}

}  // namespace tolvenix
