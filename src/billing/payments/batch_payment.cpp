/*
 * Applies one received payment and write-off across the bills of one responsible party by staging
 * typed amounts in the VALUE fields of bill and line rows. SetData must succeed first: it
 * validates the header, edit-locks the party's row, limits the bill cursor to the party's bills,
 * clears stale staged amounts and reads the payment code's insurer flags. SetBillAmounts and
 * SetLineAmounts then write amounts and run billRule, which keeps the running applied and
 * write-off totals. Each bill and the lines its rule touches are committed together through a
 * WholePost, and Cancel clears the staging and drops the lock.
 */
#include "billing/payments/batch_payment.h"

#include <cmath>

#include "billing/ledger/bill_session_detail.h"
#include "billing/payments/batch_payment_cursors.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/row_post.h"
#include "core/data/row_text.h"
#include "core/data/whole_post.h"
#include "core/shell/messages.h"
#include "core/text/money.h"
#include "core/text/typed_number.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

using bill_detail::DateOf;

namespace batch_detail {

// Leaves the cursor ranged to bill `invoice` and on its first row, so the callers' next()/eof()
// walks end after that bill's last row.
db::Status RangeBill(db::Cursor& lines, double invoice) {
    KeyBuilder key;
    key.number(invoice);
    if (db::Status s = SetKeyRange(lines, key); !s) return s;
    return lines.first();
}

// Amounts that IsZeroMoney treats as zero count as nothing, so rounding dust never marks a row as
// staged.
bool Counts(double amount) {
    return !IsZeroMoney(amount);
}

}  // namespace batch_detail

using batch_detail::Counts;
using batch_detail::RangeBill;

namespace {

// A bill's VALUE1/VALUE2 hold the typed payment and write-off, VALUE3/VALUE4 the amounts last
// counted into the running totals, and VALUE5/VALUE6 the sums typed on its lines.
constexpr const char* kBillValues[] = {"VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "VALUE6"};
// A line's VALUE1/VALUE2 hold its typed payment and write-off, and VALUE3/VALUE4 the amounts last
// added to its bill, from which SetLineAmounts takes the change.
constexpr const char* kLineValues[] = {"VALUE1", "VALUE2", "VALUE3", "VALUE4"};

// Staged amounts whose bytes are not a number are damage, never taken as none staged.
db::Result<bool> Staged(db::Cursor& row, int count) {
    // Reads the first `count` names of the bill table, so a line (count 4) is checked on VALUE1 to
    // VALUE4; the first non-zero amount ends the scan.
    for (int i = 0; i < count; ++i) {
        const db::Result<double> value = row.number(kBillValues[i]);
        if (!value) return value.status();
        if (Counts(*value)) return true;
    }
    return false;
}

db::Status ClearValues(db::Cursor& row, int count) {
    db::Status s;
    // Stops at the first failed write and returns it; the fields before it stay zeroed in the edit
    // buffer.
    for (int i = 0; s && i < count; ++i) s = SetMoney(row, kBillValues[i], 0);
    return s;
}

db::Result<bool> ByLine(db::Cursor& bill) {
    double byLine[2] = {};
    if (db::Status s = ReadNumbers(bill, {"VALUE5", "VALUE6"}, byLine); !s) return s;
    // A bill counts as applied by line when either line-sum field is non-zero; SetLineAmounts sets
    // them and billRule zeroes them when bill-level amounts replace them.
    return !IsZeroMoney(byLine[0]) || !IsZeroMoney(byLine[1]);
}

// Code, " - ", last name, ", ", first name, " ", middle name of the patient row.
QString PatientText(db::Cursor& patient) {
    return Text(patient, "CODE") + QStringLiteral(" - ") + Text(patient, "LASTNAME") +
           QStringLiteral(", ") + Text(patient, "FIRSTNAME") + QLatin1Char(' ') +
           Text(patient, "MIDDLE");
}

}  // namespace

std::optional<BillOwner> BillOwnerOf(TFileForm& files, const QString& number) {
    // A text that is no bill number is told when the payment is started.
    const TypedNumber invoice = ReadTypedNumber(number, TypedDecimals::Whole);
    // Zero, negative or unreadable numbers give nothing without a search, so no failure is
    // reported for them.
    if (!invoice.ok() || invoice.value <= 0) return std::nullopt;
    auto bill = bill_detail::OpenOwn(files, TableNo::Invoice, "INVOICE");
    // A bill cursor that could not be opened is handled as a search that found nothing.
    auto found = bill ? bill->seek(db::IndexKey::number(invoice.value)) : db::Result<bool>(false);
    if (!FoundOrReported(found)) return std::nullopt;
    return BillOwner{Text(*bill, "PATIENT"), Text(*bill, "EMPLOYEE")};
}

// A cursor that fails to open stays null, and SetData refuses before any of them is used; the
// party cursor is opened later, once the patient row tells whether the party is a contact or a
// patient.
BatchPayment::BatchPayment(TFileForm& files) : m_files(files), m_c(std::make_unique<Cursors>()) {
    m_c->patients = bill_detail::OpenOwn(files, TableNo::Patient, "CODE");
    m_c->bills = bill_detail::OpenOwn(files, TableNo::Invoice, "CLIENT");
    m_c->lines = bill_detail::OpenOwn(files, TableNo::Tran, "INVOICE");
    m_c->items = bill_detail::OpenOwn(files, TableNo::Tran, "ITEM");
    m_c->codes = bill_detail::OpenOwn(files, TableNo::Code, "CODE");
    m_c->employees = bill_detail::OpenOwn(files, TableNo::Employee, "EMPLOYEE");
}

BatchPayment::~BatchPayment() {
    ReleaseHold();
}

bool BatchPayment::refuse(const QString& text, BatchField field, BatchField* focus) {
    Messages::error(text);
    if (focus) *focus = field;
    return false;
}

bool BatchPayment::SetData(const BatchHeader& typed, BatchField* focus) {
    // Cleared first so a successful call leaves no stale focus.
    if (focus) *focus = BatchField::None;
    if (!m_c->patients || !m_c->bills || !m_c->lines || !m_c->items || !m_c->codes)
        return refuse(InvalidPatientText, BatchField::Patient, focus);
    // A failed search is reported as itself (damage offers the repair), not as a wrong entry.
    auto failed = [focus](const db::Status& failure, BatchField field) {
        ReportFailure(failure);
        if (focus) *focus = field;
        return false;
    };
    auto onFile = [&](db::Cursor& cursor, const char* tag, const QString& value,
                      const QString& wrong, BatchField field) {
        auto found = SeekKey(cursor, tag, TextKey(value));
        if (!found) return failed(found.status(), field);
        // A found row gives true; a clean miss shows `wrong` through refuse, which gives false.
        return *found || refuse(wrong, field, focus);
    };
    // Checks run on a trimmed, upper-cased copy; m_header is replaced only after every check and
    // the hold succeed.
    BatchHeader header = typed;
    header.patient = header.patient.trimmed().toUpper();
    db::Cursor& patient = *m_c->patients;
    if (header.patient.isEmpty()) return refuse(InvalidPatientText, BatchField::Patient, focus);
    if (!onFile(patient, "CODE", header.patient, InvalidPatientText, BatchField::Patient))
        return false;

    // Reset before the bill is parsed, so a blank bill number starts with no chosen bill.
    m_startBill = 0;
    const TypedNumber number = ReadTypedNumber(header.bill, TypedDecimals::Whole);
    // ReadTypedNumber's own refusal text is shown for text that is not a whole number; blank text
    // passes.
    if (!number.ok()) return refuse(number.refusal, BatchField::Bill, focus);
    if (!number.blank && number.value <= 0)
        return refuse(InvalidBillNumberText, BatchField::Bill, focus);
    if (!number.blank) {
        // A separate cursor on the INVOICE index is searched, since m_c->bills is opened on the
        // CLIENT index.
        auto bill = bill_detail::OpenOwn(m_files, TableNo::Invoice, "INVOICE");
        auto found = bill ? bill->seek(db::IndexKey::number(number.value)) : db::Result<bool>(false);
        if (!found) return failed(found.status(), BatchField::Bill);
        // Only a bill with an open balance can be chosen, as in the bill grid; a balance whose
        // bytes are not a number is told as damage, not as a bill with none.
        const db::Result<double> balance = *found ? bill->number("BALANCE") : 0.0;
        if (!balance) return failed(balance.status(), BatchField::Bill);
        if (!*found || IsZeroMoney(*balance))
            return refuse(InvalidBillNumberText, BatchField::Bill, focus);
        if (Text(*bill, "PATIENT") != header.patient)
            return refuse(BillOfAnotherPatientText, BatchField::Bill, focus);
        // This record number is what startingBill() hands to the bill grid.
        m_startBill = bill->recordNumber();
    }
    header.paymentCode = header.paymentCode.trimmed().toUpper();
    if (header.paymentCode.isEmpty())
        return refuse(InvalidPaymentCodeText, BatchField::PaymentCode, focus);
    if (!onFile(*m_c->codes, "CODE", header.paymentCode, InvalidPaymentCodeText,
                BatchField::PaymentCode))
        return false;
    // The write-off code is only normalised here; it is not looked up.
    header.writeOffCode = header.writeOffCode.trimmed().toUpper();
    header.provider = header.provider.trimmed();
    // A provider is optional, but a typed one is refused when the employee table failed to open.
    if (!header.provider.isEmpty() && !m_c->employees)
        return refuse(InvalidEmployeeText, BatchField::Provider, focus);
    if (!header.provider.isEmpty() && !onFile(*m_c->employees, "EMPLOYEE", header.provider,
                                              InvalidEmployeeText, BatchField::Provider))
        return false;

    // CLIENTTYPE "G" sends the party lookup to the contact table; any other value looks the party
    // code up among patients.
    m_clientIsContact = Text(patient, "CLIENTTYPE") == QLatin1String("G");
    m_clientCode = Text(patient, "CLIENT");
    m_c->client = bill_detail::OpenOwn(
        m_files, m_clientIsContact ? TableNo::Contact : TableNo::Patient, "CODE");
    if (!m_c->client || m_clientCode.isEmpty())
        return refuse(InvalidPatientText, BatchField::Patient, focus);
    if (!onFile(*m_c->client, "CODE", m_clientCode, InvalidPatientText, BatchField::Patient))
        return false;
    if (!header.date.isValid()) return refuse(InvalidDateEnteredText, BatchField::Date, focus);
    // The hold is the party row's edit lock; it is taken after every field check so a refused
    // entry never locks the row, and each later failure releases it.
    if (db::Status held = holdParty(); !held) {
        // "In use" only for a row another workstation holds.
        if (held.kind() == db::ErrorKind::Locked)
            return refuse(ClientInUseText, BatchField::Patient, focus);
        return failed(held, BatchField::Patient);
    }

    m_patientText = PatientText(patient);
    // m_header must be set before readPaymentFlags, which seeks m_header.paymentCode.
    m_header = header;
    KeyBuilder party;
    party.code(m_clientCode.toStdString());
    // Ranges the bill cursor to the party's bills; partyBills, clearStaging, bills() and
    // gotoBillNumber walk only this range.
    db::Status cleared = SetKeyRange(*m_c->bills, party);
    // Staged amounts left by an earlier unfinished payment of this party are zeroed before new
    // ones are typed.
    if (cleared) cleared = clearStaging();
    if (!cleared) {
        ReleaseHold();
        return failed(cleared, BatchField::Patient);
    }
    // The payment's flags decide what is marked paid: not guessed after a failed search.
    if (db::Status s = readPaymentFlags(); !s) {
        ReleaseHold();
        return failed(s, BatchField::PaymentCode);
    }
    // The running totals start at zero because clearStaging has just zeroed every staged amount of
    // the party.
    m_paymentAmount = header.amount;
    m_applied = 0;
    m_writeOff = 0;
    m_started = true;
    return true;
}

db::Status BatchPayment::holdParty() {
    return m_c->client->edit();
}

void BatchPayment::ReleaseHold() {
    // Can be called repeatedly: only a row still in edit is cancelled, so the destructor, Cancel
    // and SetData's failures can all call it.
    if (m_c && m_c->client && m_c->client->state() != db::CursorState::Browse)
        m_c->client->cancel();
}

BatchPayment::OptionRows BatchPayment::BillOptionRows(uint32_t billRecno) {
    OptionRows rows;
    if (!m_started) return rows;
    db::Cursor& bills = *m_c->bills;
    // A pending bill edit is posted through its rule first; if that fails postBill has cancelled
    // it and no rows are given.
    if (bills.state() != db::CursorState::Browse && !postBill()) return rows;
    // A pending line edit is posted, or cancelled when its post fails, before the bill cursor
    // moves.
    if (m_c->lines->state() != db::CursorState::Browse && !m_c->lines->post()) {
        m_c->lines->cancel();
        return rows;
    }
    if (!gotoBill(billRecno)) return rows;
    rows.bill = &bills;
    rows.party = m_c->client.get();
    // The patient row is offered only when the bill's PATIENT is found; otherwise it stays null.
    if (FoundOrReported(SeekKey(*m_c->patients, "CODE", TextKey(Text(bills, "PATIENT")))))
        rows.patient = m_c->patients.get();
    return rows;
}

db::Result<QString> BatchPayment::Notes(uint32_t recno, bool line) {
    // Before a payment starts there are no notes, which is the empty text, not a failure.
    if (!m_started) return QString();
    db::Cursor& row = line ? *m_c->lines : *m_c->bills;
    if (db::Status s = row.goTo(recno); !s) return s;
    const auto notes = row.memoText("NOTES");
    if (!notes) return notes.status();
    return QString::fromStdString(*notes);
}

QString BatchPayment::RowPatientText(uint32_t recno, bool line) {
    if (!m_started) return {};
    db::Cursor& row = line ? *m_c->lines : *m_c->bills;
    // A failed move is reported and, like a patient not found, gives the empty text.
    if (ReportFailure(row.goTo(recno)) ||
        !FoundOrReported(SeekKey(*m_c->patients, "CODE", TextKey(Text(row, "PATIENT")))))
        return {};
    return PatientText(*m_c->patients);
}

db::Status BatchPayment::SetNotes(uint32_t recno, bool line, const QString& text) {
    if (!m_started) return {db::ErrorKind::NotFound, "no payment started"};
    db::Cursor& row = line ? *m_c->lines : *m_c->bills;
    db::Status s = row.goTo(recno);
    if (s) s = row.edit();
    if (s) s = row.setMemoText("NOTES", text.toStdString());
    // A line's notes need no rule, so its edit goes to PostOrCancel with the status so far.
    if (line) return PostOrCancel(row, s);
    // The bill's rule runs as on every post of a bill; its amounts are unchanged, so the
    // over-apply warning stays for the amounts themselves.
    m_warnOverApplied = false;
    s = postBill(s);
    m_warnOverApplied = true;
    return s;
}

db::Status BatchPayment::readPaymentFlags() {
    // Flags are cleared first, so a code that is not found returns with no insurer marked and no
    // patient statement.
    m_insurerPayment = {};
    m_patientStatement = false;
    auto found = SeekKey(*m_c->codes, "CODE", TextKey(m_header.paymentCode));
    if (!found || !*found) return found.status();
    // INS1_PMT to INS3_PMT fill m_insurerPayment[0] to [2]; markPaid pairs index i-1 with
    // INSi_BILL and INSi_PAID.
    for (int i = 0; i < 3; ++i)
        m_insurerPayment[size_t(i)] =
            m_c->codes->asBool(QStringLiteral("INS%1_PMT").arg(i + 1).toStdString());
    m_patientStatement = m_c->codes->asBool("PAT_STMT");
    return {};
}

db::Status BatchPayment::partyBills(std::vector<uint32_t>* out) {
    out->clear();
    db::Cursor& bills = *m_c->bills;
    db::Status walked;
    for (walked = bills.first(); walked && !bills.eof(); walked = bills.next())
        out->push_back(bills.recordNumber());
    // A bill left out would keep its staged amounts: none is taken then.
    if (!walked) out->clear();
    return walked;
}

db::Status BatchPayment::clearStaging() {
    // Keeps billRule from moving m_applied and m_writeOff or warning while amounts are zeroed.
    m_c->finishing = true;
    std::vector<uint32_t> party;
    // If the walk fails the list is empty, the loop is skipped and the walk's failure is returned.
    db::Status s = partyBills(&party);
    for (uint32_t recno : party) {
        if (s) s = gotoBill(recno);
        if (!s) break;
        // The bill's staged amounts and its lines' go together.
        WholePost post;
        db::Cursor& bill = *m_c->bills;
        const db::Result<double> invoice = bill.number("INVOICE");
        if (!invoice) {
            s = invoice.status();
            break;
        }
        const db::Result<bool> staged = Staged(bill, 6);
        if (!staged) {
            s = staged.status();
            break;
        }
        // Clearing all six fields also zeroes VALUE5/VALUE6, so the rule sees no by-line bill; the
        // lines are cleared by the walk below instead.
        if (*staged) {
            s = bill.edit();
            if (s) s = ClearValues(bill, 6);
            if (s) s = billRule(&post);
            if (s) s = post.adopt(bill);
            if (!s) bill.cancel();
        }
        db::Cursor& lines = *m_c->lines;
        // When the bill's edit failed, the line walk is skipped and carries that failure.
        db::Status walked = s ? RangeBill(lines, *invoice) : s;
        for (; walked && s && !lines.eof(); walked = lines.next()) {
            const db::Result<bool> lineStaged = Staged(lines, 4);
            if (!lineStaged) s = lineStaged.status();
            if (!s) break;
            if (!*lineStaged) continue;
            // Only lines with a non-zero staged amount are added to the post.
            s = post.edit(lines, lines.recordNumber(),
                          [](db::Cursor& row) { return ClearValues(row, 4); });
        }
        if (s) s = walked;
        // The bill's zeroed amounts and its lines' go in one commit; the first bill that fails
        // ends the loop, leaving the bills after it staged.
        if (s) s = post.post();
        // A failure after the edit would leave the bill in edit; cancelling returns the cursor to
        // browse for the next call.
        if (!s && bill.state() != db::CursorState::Browse) bill.cancel();
    }
    m_c->finishing = false;
    return s;
}

db::Status BatchPayment::gotoBill(uint32_t recno) {
    return m_c->bills->goTo(recno);
}

// Compares INVOICE exactly while walking the party's range and leaves the cursor on the match; a
// bill outside the party gives NotFound, so a line of another party's bill is refused.
db::Status BatchPayment::gotoBillNumber(double invoice) {
    db::Cursor& bills = *m_c->bills;
    db::Status s = bills.first();
    for (; s && !bills.eof(); s = bills.next()) {
        const db::Result<double> number = bills.number("INVOICE");
        if (!number) return number.status();
        if (*number == invoice) return {};
    }
    if (!s) return s;
    return {db::ErrorKind::NotFound, "bill not of this party"};
}

std::vector<BatchBill> BatchPayment::bills(bool showPaid) const {
    std::vector<BatchBill> out;
    if (!m_started) return out;
    db::Cursor& bills = *m_c->bills;
    // The list shows the bills read; one that could not be read is told.
    db::Status walked;
    for (walked = bills.first(); walked && !bills.eof(); walked = bills.next()) {
        BatchBill row;
        row.recno = bills.recordNumber();
        double stored[7] = {};
        walked = ReadNumbers(bills,
                             {"INVOICE", "CHARGES", "TAX", "PAYMENTS", "VALUE1", "VALUE2",
                              "BALANCE"},
                             stored);
        if (!walked) break;
        row.invoice = stored[0];
        row.date = DateOf(bills.asDate("DATE"));
        row.employee = Text(bills, "EMPLOYEE");
        row.patient = Text(bills, "PATIENT");
        row.charges = RoundMoney(stored[1] + stored[2]);
        row.payments = stored[3];
        row.payment = stored[4];
        row.writeOff = stored[5];
        // CHARGES 100, TAX 5, PAYMENTS 0, VALUE1 30 and VALUE2 5 give charges 105 and a balance of
        // 70.
        row.balance = RoundMoney(row.charges + row.payments - row.payment - row.writeOff);
        row.storedBalance = stored[6];
        const db::Result<bool> byLine = ByLine(bills);
        if (!(walked = byLine.status())) break;
        row.byLine = *byLine;
        // Hiding goes by the stored BALANCE, not the computed one, so a bill settled only by
        // staged amounts stays listed.
        if (showPaid || !IsZeroMoney(row.storedBalance)) out.push_back(row);
    }
    // A bill whose amounts are damaged would be shown as owing nothing: no bill is shown then.
    if (ReportFailure(walked)) out.clear();
    return out;
}

std::vector<BatchLine> BatchPayment::lines(uint32_t billRecno) {
    std::vector<BatchLine> out;
    // A failed move to the bill gives no lines and is not reported here.
    if (!m_started || !gotoBill(billRecno)) return out;
    const db::Result<double> invoice = m_c->bills->number("INVOICE");
    if (ReportFailure(invoice.status())) return out;
    // The open balance of each item: the sum over its lines (kept in memory; the billing
    // window writes ITEM_BAL its own way).
    std::map<double, double> itemBalance;
    db::Cursor& items = *m_c->items;
    db::Status walked;
    // Every row of the bill is summed per ITEM, including the tax and non-positive rows skipped
    // below, so payment rows on an item lower its open balance.
    for (walked = RangeBill(items, *invoice); walked && !items.eof(); walked = items.next()) {
        double read[2] = {};
        if (!(walked = ReadNumbers(items, {"ITEM", "EXTENDED"}, read))) break;
        itemBalance[read[0]] += read[1];
    }
    // Balances from a part of the items would be wrong: no line is shown then.
    if (ReportFailure(walked)) return out;
    db::Cursor& lines = *m_c->lines;
    for (walked = RangeBill(lines, *invoice); walked && !lines.eof(); walked = lines.next()) {
        double read[4] = {};
        if (!(walked = ReadNumbers(lines, {"EXTENDED", "ITEM", "VALUE1", "VALUE2"}, read))) break;
        const double extended = read[0];
        // Only positive, non-tax lines are offered for a payment.
        if (MoneySign(extended) <= 0 || Text(lines, "TAXFLAG") == QLatin1String("Y")) continue;
        BatchLine row;
        row.recno = lines.recordNumber();
        row.invoice = *invoice;
        row.date = DateOf(lines.asDate("DATE"));
        row.employee = Text(lines, "EMPLOYEE");
        row.code = Text(lines, "CODE");
        row.patient = Text(lines, "PATIENT");
        row.charge = extended;
        // A line of 80 on an item that also has a row of -30 gives open 50 and previousPayments
        // 30; staged 20 and 5 then leave a balance of 25.
        const double open = RoundMoney(itemBalance[read[1]]);
        row.previousPayments = RoundMoney(extended - open);
        row.payment = read[2];
        row.writeOff = read[3];
        row.balance = RoundMoney(open - row.payment - row.writeOff);
        out.push_back(row);
    }
    if (ReportFailure(walked)) out.clear();
    return out;
}

db::Status BatchPayment::billRule(WholePost* post) {
    db::Cursor& bill = *m_c->bills;
    // The invoice status is updated before any amount is read.
    db::Status s = UpdateInvoiceStatus(bill);
    if (!s) return s;
    double stored[7] = {};
    s = ReadNumbers(bill, {"VALUE1", "VALUE2", "VALUE3", "VALUE4", "VALUE5", "VALUE6", "INVOICE"},
                    stored);
    if (!s) return s;
    double v1 = stored[0], v2 = stored[1];
    // Amounts IsZeroMoney treats as zero are stored as exactly 0.
    if (!Counts(v1)) v1 = 0;
    if (!Counts(v2)) v2 = 0;
    if (!m_c->finishing) {
        // The totals move by the change since the last count, held in VALUE3/VALUE4: with
        // m_applied 100, VALUE3 20 and a new VALUE1 of 50, m_applied becomes 130.
        m_applied = RoundMoney(m_applied + v1 - stored[2]);
        m_writeOff = RoundMoney(m_writeOff + v2 - stored[3]);
    }
    s = SetMoney(bill, "VALUE1", v1);
    if (s) s = SetMoney(bill, "VALUE2", v2);
    // VALUE3/VALUE4 now record what the totals include, so running the rule again on unchanged
    // amounts adds nothing.
    if (s) s = SetMoney(bill, "VALUE3", v1);
    if (s) s = SetMoney(bill, "VALUE4", v2);
    if (!s) return s;
    // New amounts typed for a bill applied by line: the bill is applied as a whole again.
    const db::Result<bool> byLine = ByLine(bill);
    if (!byLine) return byLine.status();
    // Bill-level amounts that differ from the line sums in VALUE5/VALUE6 replace the by-line
    // application: each staged line is cleared and the sums zeroed in the same post.
    if (*byLine && (!IsZeroMoney(v1 - stored[4]) || !IsZeroMoney(v2 - stored[5]))) {
        // Without a post the cleared lines could not be committed with the bill, so the rule
        // refuses.
        if (!post)
            return {db::ErrorKind::Invalid, "The bill's lines are cleared only with the bill"};
        db::Cursor& lines = *m_c->lines;
        db::Status walked;
        for (walked = RangeBill(lines, stored[6]); walked && !lines.eof();
             walked = lines.next()) {
            const db::Result<bool> lineStaged = Staged(lines, 4);
            if (!lineStaged) return lineStaged.status();
            if (!*lineStaged) continue;
            s = post->edit(lines, lines.recordNumber(),
                           [](db::Cursor& row) { return ClearValues(row, 4); });
            if (!s) return s;
        }
        if (!walked) return walked;
        s = SetMoney(bill, "VALUE5", 0);
        if (s) s = SetMoney(bill, "VALUE6", 0);
        if (!s) return s;
    }
    // Warns when applied exceeds the payment amount, as with payment 100 and applied 130; callers
    // turn m_warnOverApplied off for runs that should not warn.
    if (!m_c->finishing && m_warnOverApplied && MoneySign(m_paymentAmount - m_applied) < 0)
        Messages::warning(OverAppliedText);
    return {};
}

db::Status BatchPayment::markPaid() {
    db::Cursor& bill = *m_c->bills;
    db::Status s;
    bool allPaid = true;
    // Insurer i is marked paid only if the payment code pays it and the bill was billed to it; any
    // billed insurer still unpaid keeps allPaid false.
    for (int i = 1; i <= 3; ++i) {
        const std::string billed = "INS" + std::to_string(i) + "_BILL";
        const std::string paid = "INS" + std::to_string(i) + "_PAID";
        if (m_insurerPayment[size_t(i - 1)] && bill.asBool(billed))
            if (!(s = bill.setBool(paid, true))) return s;
        if (bill.asBool(billed) && !bill.asBool(paid)) allPaid = false;
    }
    // With no insurer billed allPaid stays true, so a patient-statement code sets BILL_PAT.
    if (m_patientStatement && allPaid) s = bill.setBool("BILL_PAT", true);
    return s;
}

// A failed `s` skips every step and only cancels the edit, so callers can pass the status of their
// own edits through.
db::Status BatchPayment::postBill(db::Status s) {
    db::Cursor& bill = *m_c->bills;
    // The bill and the lines its rule clears go in together.
    WholePost post;
    if (s) s = billRule(&post);
    if (s) s = post.adopt(bill);
    if (s) s = post.post();
    if (!s) bill.cancel();
    return s;
}

db::Status BatchPayment::SetBillAmounts(uint32_t billRecno, double payment, double writeOff) {
    if (!m_started) return {db::ErrorKind::Invalid, "no payment started"};
    db::Status s = gotoBill(billRecno);
    if (!s) return s;
    db::Cursor& bill = *m_c->bills;
    s = bill.edit();
    if (s) s = SetMoney(bill, "VALUE1", payment);
    if (s) s = SetMoney(bill, "VALUE2", writeOff);
    if (!s) {
        bill.cancel();
        return s;
    }
    // postBill runs billRule, which moves the running totals and clears a by-line application
    // these amounts differ from.
    return postBill();
}

db::Status BatchPayment::SetLineAmounts(uint32_t lineRecno, double payment, double writeOff) {
    if (!m_started) return {db::ErrorKind::Invalid, "no payment started"};
    db::Cursor& line = *m_c->lines;
    if (db::Status s = line.goTo(lineRecno); !s) return s;
    double staged[3] = {};
    // The line's VALUE3/VALUE4 are its amounts already added to the bill, so only the change (dp,
    // dw) is added below.
    if (db::Status s = ReadNumbers(line, {"INVOICE", "VALUE3", "VALUE4"}, staged); !s) return s;
    const double invoice = staged[0];
    // Moves the bill cursor to the line's bill; a bill outside the party's range is refused.
    if (db::Status s = gotoBillNumber(invoice); !s) return s;
    double p = RoundMoney(payment), w = RoundMoney(writeOff);
    if (!Counts(p)) p = 0;
    if (!Counts(w)) w = 0;
    // A line staged at 4 and now typed as 7 gives dp 3.
    const double dp = p - staged[1], dw = w - staged[2];

    db::Cursor& bill = *m_c->bills;
    double billed[4] = {};
    db::Status s = bill.edit();
    if (s) s = ReadNumbers(bill, {"VALUE1", "VALUE2", "VALUE3", "VALUE4"}, billed);
    const db::Result<bool> byLine = s ? ByLine(bill) : db::Result<bool>(false);
    if (s) s = byLine.status();
    // A bill still applied as a whole drops its own amounts from the running totals and restarts
    // from zero before line amounts are added.
    if (s && !*byLine) {
        // The bill's own amounts give way to the amounts of its lines.
        m_applied = RoundMoney(m_applied - billed[2]);
        m_writeOff = RoundMoney(m_writeOff - billed[3]);
        billed[0] = billed[1] = 0;
        for (const char* field : {"VALUE1", "VALUE2", "VALUE3", "VALUE4"})
            if (s) s = SetMoney(bill, field, 0);
    }
    // With bill VALUE1 10 and dp 3, v1 is 13.
    const double v1 = RoundMoney(billed[0] + dp);
    const double v2 = RoundMoney(billed[1] + dw);
    // VALUE3 and VALUE5 equal to VALUE1 (and likewise for the write-off) leave billRule no change
    // to count and no reason to clear the lines; the totals move by dp and dw after the commit
    // instead.
    for (auto [field, value] : {std::pair{"VALUE1", v1},
                                {"VALUE3", v1},
                                {"VALUE5", v1},
                                {"VALUE2", v2},
                                {"VALUE4", v2},
                                {"VALUE6", v2}})
        if (s) s = SetMoney(bill, field, value);
    // The bill's amounts and the line's go in together.
    WholePost post;
    // Off for this run, since the totals have not yet been moved by dp and dw.
    m_warnOverApplied = false;
    if (s) s = billRule(&post);
    m_warnOverApplied = true;
    if (s) s = post.adopt(bill);
    // The line's VALUE3/VALUE4 take the new amounts so its next change is measured from them.
    if (s) s = post.edit(line, lineRecno, [&](db::Cursor& row) {
        db::Status s;
        for (auto [field, value] :
             {std::pair{"VALUE1", p}, {"VALUE3", p}, {"VALUE2", w}, {"VALUE4", w}})
            if (s) s = SetMoney(row, field, value);
        return s;
    });
    if (s) s = post.post();
    if (!s) {
        bill.cancel();
        return s;
    }

    // The dp and dw changes are added only after the commit succeeded.
    m_applied = RoundMoney(m_applied + dp);
    m_writeOff = RoundMoney(m_writeOff + dw);
    // The insurer flags and the over-apply warning follow on the bill.
    if (s = gotoBillNumber(invoice); s) s = bill.edit();
    return s ? postBill() : s;
}

void BatchPayment::Cancel() {
    // Staged amounts left behind show on other workstations until the party's next payment
    // starts: told.
    if (m_started) ReportFailure(clearStaging());
    ReleaseHold();
    m_started = false;
    m_applied = 0;
    m_writeOff = 0;
}

}  // namespace tolvenix
