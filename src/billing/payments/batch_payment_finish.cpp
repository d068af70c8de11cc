// Finishing a batch payment: the staged amounts become payment and write-off lines, and the
// bills', patients' and responsible party's totals follow.

#include "billing/finance/charge_posting.h"
#include "billing/ledger/bill_session_detail.h"
#include "billing/ledger/bill_totals.h"
#include "billing/payments/batch_payment.h"
#include "billing/payments/batch_payment_cursors.h"
#include "core/data/cursor_seek.h"
#include "core/data/file_form.h"
#include "core/data/firm_settings.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/security/session.h"
#include "core/shell/clock.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

using batch_detail::Counts;
using batch_detail::RangeBill;
using bill_detail::JulianOf;

namespace {

// Zeroes the first count staged amount fields of the current row, VALUE1 onward, stopping at the
// first failed write and returning its status; count must not exceed 6. Bills clear all six of
// them, charge lines only the first four.
db::Status ClearStaged(db::Cursor& row, int count) {
    static const char* const fields[] = {"VALUE1", "VALUE2", "VALUE3",
                                         "VALUE4", "VALUE5", "VALUE6"};
    db::Status s;
    for (int i = 0; s && i < count; ++i) s = SetMoney(row, fields[i], 0);
    return s;
}

}  // namespace

// Appends one line through the item cursor for the bill current on the bills cursor: code is the
// payment or write-off code, amount the staged sum, item the item it goes on. A code missing from
// the code file still posts, with blank type and description.
db::Status BatchPayment::stageLine(WholePost& post, const QString& code, double item, double amount,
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
    // The header's provider wins; with none given, the bill's own EMPLOYEE goes on the line.
    const QString provider =
        m_header.provider.isEmpty() ? Text(bill, "EMPLOYEE") : m_header.provider;
    const QDateTime now = Clock::instance().now();
    const int32_t date = JulianOf(m_header.date);
    // Bill fields are copied into locals first, so the row callback below needs nothing from the
    // bills cursor.
    const db::Result<double> invoice = bill.number("INVOICE");
    if (!invoice) return invoice.status();
    const QString client = Text(bill, "CLIENT"), clientType = Text(bill, "CLIENTTYPE");
    const QString patient = Text(bill, "PATIENT");
    // The item cursor may still be ranged to one bill by stageBill's RangeBill; the range is
    // lifted before the new row is appended.
    if (db::Status s = out.clearRange(); !s) return s;
    return post.append(out, [&](db::Cursor& row) {
        auto put = [&](const char* field, const QString& text) {
            return row.setString(field, text.toStdString());
        };
        db::Status s = row.setNumber("INVOICE", *invoice);
        if (s) s = put("CLIENT", client);
        if (s) s = put("CLIENTTYPE", clientType);
        if (s) s = put("PATIENT", patient);
        if (s) s = put("EMPLOYEE", provider);
        if (s) s = put("CODE", code);
        if (s) s = put("CODE_TYPE", type);
        if (s) s = put("DESC", description);
        if (s) s = row.setDate("DATE", date);
        if (s) s = row.setDate("AGE_DATE", date);
        // EXTENDED always holds the negated amount, so a payment of 50.00 gives -50.00; AMOUNT
        // takes the same sign unless IsNegatedCodeType keeps it positive for this code type.
        if (s) s = SetMoney(row, "AMOUNT", IsNegatedCodeType(type) ? amount : -amount);
        if (s) s = row.setNumber("ITEM", item);
        if (s) s = row.setNumber("UNITS", 1);
        if (s) s = SetMoney(row, "EXTENDED", -amount);
        // The new line starts untaxed and unposted.
        for (const char* field : {"TAXABLE", "POSTED", "INV_POSTED"})
            if (s) s = row.setBool(field, false);
        // The header's reference, when given, becomes the line's notes.
        if (s && !m_header.reference.isEmpty())
            s = row.setMemoText("NOTES", m_header.reference.toStdString());
        if (s) s = put("USER_CODE", LogonEmployee());
        if (s) s = row.setDate("USER_DATE", JulianOf(now.date()));
        if (s) s = put("USER_TIME", bill_detail::ClockText(now.time()));
        return s;
    });
}

// Writes the payment line and then the write-off line for one item, skipping either whose amount
// does not count, and adds each into applied. Example: payment 40.00 with write-off 0 writes one
// line and sets paymentWritten.
db::Status BatchPayment::stagePayment(WholePost& post, double item, double payment, double writeOff,
                                      Applied* applied) {
    const std::pair<QString, double> parts[] = {{m_header.paymentCode, payment},
                                                {m_header.writeOffCode, writeOff}};
    if (Counts(payment)) applied->paymentWritten = true;
    for (const auto& [code, amount] : parts) {
        if (!Counts(amount)) continue;
        bool isPayment = false;
        if (db::Status s = stageLine(post, code, item, amount, &isPayment); !s) return s;
        (isPayment ? applied->payments : applied->others) += amount;
        // Only the payment part, the first entry found by address, and only when IsPaymentLine
        // counted it a payment, goes on to the patient's last-payment fields; write-offs stop
        // here.
        if (!isPayment || &code != &parts[0].first) continue;
        // The patient's last payment.
        db::Cursor& patients = *m_c->patients;
        const int32_t date = JulianOf(m_header.date);
        auto onPatient = SeekKey(patients, "CODE", TextKey(Text(*m_c->bills, "PATIENT")));
        if (!onPatient) return onPatient.status();
        // A patient not on file leaves the last payment untouched and the loop moves on.
        if (!*onPatient) continue;
        // The line's amount is negated back to a positive paid sum for NotePayment.
        const double paid = -amount;
        db::Status s = post.edit(patients, patients.recordNumber(), [&](db::Cursor& row) {
            // The edit changes nothing unless MovesLastPayment accepts the header date against the
            // stored last payment.
            if (!MovesLastPayment(row.isBlank("LAST_PMT"), row.asDate("LAST_PDATE"), date))
                return db::Status{};
            return NotePayment(row, paid, date);
        });
        if (!s) return s;
    }
    return {};
}

// Moves the applied sums into the bill's, its patient's and the responsible party's totals, each
// as an edit in the same post. Both sums are added negated, matching the lines' EXTENDED of
// -amount: payments of 50.00 lower PAYMENTS by 50.00.
db::Status BatchPayment::stageTotals(WholePost& post, uint32_t billRecno, const Applied& applied) {
    db::Cursor& bill = *m_c->bills;
    // The bills cursor may have moved while lines were staged, so the bill is sought again by
    // record number.
    if (db::Status s = gotoBill(billRecno); !s) return s;
    // The bill's totals; only a payment actually written marks its insurers paid (a cancelled
    // one leaves no mark). Its staged amounts go, and its rule follows.
    db::Status s = post.edit(bill, billRecno, [&](db::Cursor& row) {
        db::Status s = AddMoney(row, "PAYMENTS", -applied.payments);
        if (s) s = AddMoney(row, "CHARGES", -applied.others);
        if (s && applied.paymentWritten) s = markPaid();
        if (s) s = ClearStaged(row, 6);
        // Under Finish, finishing is set while this rule runs, and it runs only after the staged
        // amounts are zeroed.
        if (s) s = billRule();
        return s;
    });
    if (!s) return s;
    // The bill's patient: its own totals.
    db::Cursor& patients = *m_c->patients;
    auto onPatient = SeekKey(patients, "CODE", TextKey(Text(bill, "PATIENT")));
    if (!onPatient) return onPatient.status();
    if (*onPatient) {
        s = post.edit(patients, patients.recordNumber(), [&](db::Cursor& row) {
            db::Status s = AddToPatient(row, MoneyTotal::Charges, -applied.others);
            if (s) s = AddToPatient(row, MoneyTotal::Payments, -applied.payments);
            return s;
        });
        if (!s) return s;
    }
    // The responsible party's family totals (a party no longer on file is left alone).
    db::Cursor& client = *m_c->client;
    auto onParty = SeekKey(client, "CODE", TextKey(m_clientCode));
    // A failed search returns its error; a party not found returns that search's success status,
    // so the bill's edits still post.
    if (!onParty || !*onParty) return onParty.status();
    return post.edit(client, client.recordNumber(), [&](db::Cursor& row) {
        db::Status s = AddToFamily(row, MoneyTotal::Charges, -applied.others);
        if (s) s = AddToFamily(row, MoneyTotal::Payments, -applied.payments);
        // Only a Patient party gets its balance flag set; a Contact party does not.
        if (s && !m_clientIsContact) s = SetBalanceFlag(row);
        return s;
    });
}

// Stages one bill of the party, doing nothing when neither VALUE1, the payment, nor VALUE2, the
// write-off, counts. VALUE5 and VALUE6 then decide how: both zero means the bill takes the amounts
// whole on a new item, anything else means they were spread over its charge lines.
db::Status BatchPayment::stageBill(WholePost& post, uint32_t recno) {
    db::Cursor& bill = *m_c->bills;
    if (db::Status s = gotoBill(recno); !s) return s;
    double staged[5] = {};
    if (db::Status s =
            ReadNumbers(bill, {"VALUE1", "VALUE2", "VALUE5", "VALUE6", "INVOICE"}, staged);
        !s)
        return s;
    const double v1 = staged[0], v2 = staged[1], invoice = staged[4];
    if (!Counts(v1) && !Counts(v2)) return {};
    Applied applied;
    if (IsZeroMoney(staged[2]) && IsZeroMoney(staged[3])) {
        // Applied as a whole: a new item after the bill's last one, known to be free.
        db::Cursor& items = *m_c->items;
        // The item cursor is ranged to this bill so NumberAfterLast works from the bill's own ITEM
        // values.
        db::Status s = RangeBill(items, invoice);
        auto item = s ? NumberAfterLast(items, "ITEM") : db::Result<double>(s);
        if (!item) return item.status();
        KeyBuilder key;
        key.number(invoice).number(*item);
        // The range is lifted before NumberIsFree checks the bill-and-item key built above across
        // the whole tag; the text names the item and the bill.
        s = items.clearRange();
        if (s)
            s = NumberIsFree(
                items, "ITEM", key.indexKey(),
                QStringLiteral("item %1 of bill %2").arg(*item, 0, 'f', 0).arg(invoice, 0, 'f', 0));
        // The bills cursor is put back on the bill, since stagePayment reads its PATIENT and
        // stageLine its other fields.
        if (s) s = gotoBill(recno);
        if (s) s = stagePayment(post, *item, v1, v2, &applied);
        if (!s) return s;
        return stageTotals(post, recno, applied);
    }
    // Applied by line: each charge line's amounts on its own item, its staging cleared.
    std::vector<uint32_t> charges;
    db::Cursor& lines = *m_c->lines;
    db::Status s;
    // Record numbers of lines with a positive EXTENDED are gathered first and visited afterwards,
    // so no staging edit runs inside the walk of the ranged lines cursor.
    for (s = RangeBill(lines, invoice); s && !lines.eof(); s = lines.next()) {
        const db::Result<double> extended = lines.number("EXTENDED");
        if (!extended) return extended.status();
        if (MoneySign(*extended) > 0) charges.push_back(lines.recordNumber());
    }
    for (uint32_t line : charges) {
        // A failure from the walk above or from an earlier line stops the loop, and that status is
        // returned.
        if (!s || !(s = lines.goTo(line))) break;
        double amounts[3] = {};
        if (!(s = ReadNumbers(lines, {"VALUE1", "VALUE2", "ITEM"}, amounts))) break;
        const double p = amounts[0], w = amounts[1], item = amounts[2];
        // Each charge line's own VALUE1 and VALUE2 are staged on that line's ITEM; a line with
        // neither still has its staging cleared.
        if (Counts(p) || Counts(w)) {
            s = gotoBill(recno);
            if (s) s = stagePayment(post, item, p, w, &applied);
        }
        if (s) s = post.edit(lines, line, [](db::Cursor& row) { return ClearStaged(row, 4); });
    }
    if (!s) return s;
    return stageTotals(post, recno, applied);
}

// Applies every staged amount of the party's bills, each bill in its own WholePost, then posts
// each bill again. Whatever the result, it then clears finishing, stores the codes, releases the
// hold and ends the payment; remainder gets the unapplied part.
db::Status BatchPayment::Finish(double* remainder) {
    if (remainder) *remainder = 0;
    if (!m_started) return {db::ErrorKind::Invalid, "No payment has been started."};
    // The unapplied part is taken before anything is posted: 100.00 paid with 80.00 applied leaves
    // 20.00.
    const double left = m_paymentAmount - m_applied;
    ReleaseHold();
    // Stays set through both passes and is cleared below on any result.
    m_c->finishing = true;
    db::Cursor& bill = *m_c->bills;
    std::vector<uint32_t> party;
    db::Status s = partyBills(&party);
    for (uint32_t recno : party) {
        // Each bill's lines and totals are read first and go in together.
        WholePost post;
        ZipCodesStaged zips(post);
        // A failed bill stops the run; bills whose post already went in stay posted.
        if (!(s = stageBill(post, recno))) break;
        if (!(s = post.post())) break;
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
    // The codes used become the firm's defaults, whether or not the bills posted.
    StoreFirmSettings(m_files, [&](db::Cursor& firm) {
        db::Status s = firm.setString("APPLY_PMT", m_header.paymentCode.toStdString());
        if (s) s = firm.setString("APPLY_WO", m_header.writeOffCode.toStdString());
        return s;
    });
    ReleaseHold();
    m_started = false;
    // A remainder within IsZeroMoney stays 0; anything else comes back rounded.
    if (remainder && !IsZeroMoney(left)) *remainder = RoundMoney(left);
    return s;
}

}  // namespace tolvenix
