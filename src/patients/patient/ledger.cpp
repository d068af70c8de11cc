/*
 * Builds the ledger page's data: the line grid's column widths, the page's date range read from
 * the edit texts, and the record lists of lines and bills. LedgerLineRecords and LedgerBillRecords
 * both read the dates through ReadLedgerDates. Each then clears the window's cursor's range, sets
 * an index and range, walks it collecting record numbers, and leaves the cursor on the last record
 * collected. For the lines' unpaid filter, each line's bill is looked up in the view's bill file
 * through billBalance, which keeps the order of that shared cursor.
 */
#include "patients/patient/ledger.h"

#include <cmath>

#include "core/data/data_dictionary.h"
#include "core/data/running_totals.h"
#include "core/text/field_text.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"
#include "patients/keys/shared_cursor_use.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

std::string value(db::Cursor& row, const char* field) {
    return row.asString(field);
}

// The bill of a line in the view's bill file: its balance, nullopt when not found, or the
// failure of the search (a paid bill is not one that is missing).
db::Result<std::optional<double>> billBalance(db::Cursor* bills, double invoice) {
    // With no bill file there is no balance, so a line under the unpaid filter is kept.
    if (!bills) return std::optional<double>();
    KeptOrder kept(bills);
    if (db::Status s = bills->setIndex("INVOICE"); !s) return s;
    auto found = bills->seek(db::IndexKey::number(invoice));
    if (!found) return found.status();
    std::optional<double> balance;
    // A found bill yields its balance even when it is zero, so the caller can tell a paid bill
    // from a missing one.
    if (*found) {
        const db::Result<double> stored = bills->number("BALANCE");
        if (!stored) return stored.status();
        balance = *stored;
    }
    if (db::Status back = kept.restore(); !back) return back;
    return balance;
}

}  // namespace

QList<int> LedgerLineWidths(int clientWidth, int scrollBarWidth, bool estimates) {
    // Rounded half to even, as the grid has always rounded.
    const auto round = [](double v) { return int(std::nearbyint(v)); };
    // u is one ninth of the width beside the scroll bar. For example, client 920 and scroll bar 20
    // give 900 / 9 = 100, and the estimates widths become 80, 50, 100, 75, 75, 75, 50, 60, 0, 100,
    // 50.
    const int u = round((clientWidth - scrollBarWidth) / 9.0);
    QList<int> widths(11, 0);
    if (estimates) {
        widths = {round(0.8 * u), round(0.5 * u), u, round(0.75 * u), round(0.75 * u),
                  round(0.75 * u), round(u / 2.0), round(0.6 * u), 0, u, round(u / 2.0)};
    } else {
        // With u = 100 the other columns here sum to 710, so column 8 gets 920 - 710 - 22 = 188.
        widths = {u, 0, u, u, u, u, round(0.5 * u), round(0.6 * u), 0, u, 0};
    }
    int others = 0;
    for (int w : widths) others += w;
    // Column 8 is still 0 in the sum, so it takes exactly the remainder. A grid narrower than the
    // others plus 22 gives it a negative width.
    widths[8] = clientWidth - others - 22;
    return widths;
}

LedgerDates ReadLedgerDates(const QString& fromText, const QString& toText) {
    LedgerDates dates;
    // A From that does not read as a date, or reads as day 0, leaves the range open at the start.
    if (auto from = readDateText(fromText); from && *from != 0) dates.from = *from;
    // Stripping slashes and blanks makes a mask-only text such as " / / " count as empty, so To
    // becomes 12/31/9999.
    if (toText.trimmed().remove('/').trimmed().isEmpty()) {
        dates.to = db::julianDay(9999, 12, 31);
    } else if (auto to = readDateText(toText); to && *to != 0) {
        dates.to = *to;
    }
    return dates;
}

db::Result<std::vector<uint32_t>> LedgerLineRecords(TFileForm& files, db::Cursor& lines,
                                                    db::Cursor& patient,
                                                    const LedgerOptions& options) {
    const LedgerDates dates = ReadLedgerDates(options.fromText, options.toText);
    const std::string own = value(patient, "CODE");
    // The family view ranges on CLIENT3 by the responsible party's code; otherwise PATIENT is
    // ranged by the patient's own code.
    const std::string key = options.family ? value(patient, "CLIENT") : own;
    if (db::Status cleared = lines.clearRange(); !cleared) return cleared;
    if (db::Status s = lines.setIndex(options.family ? "CLIENT3" : "PATIENT"); !s) return s;
    KeyBuilder low, high;
    low.code(key);
    high.code(key);
    // Without a date the bound is the bare code, so the range runs to that code's first or last
    // row.
    if (dates.from) low.date(*dates.from);
    if (dates.to) high.date(*dates.to);
    if (db::Status s = SetKeyRange(lines, low, high); !s) return s;

    db::Cursor* bills = options.estimates ? files.Estimate.get() : files.Invoice.get();
    std::vector<uint32_t> records;
    db::Status s;
    for (; s && !lines.eof() && !lines.isEmpty(); s = lines.next()) {
        // Only the patient's own lines are filtered; lines of other family members go straight
        // into the list.
        if (value(lines, "PATIENT") == own) {
            const std::string type = value(lines, "CODE_TYPE");
            if (options.paymentsOnly && !IsPaymentType(type)) continue;
            if (options.unpaidOnly) {
                const db::Result<double> invoice = lines.number("INVOICE");
                if (!invoice) return invoice.status();
                const auto balance = billBalance(bills, *invoice);
                if (!balance) return balance.status();
                // A line whose bill is missing (nullopt) is kept; only a found bill with a zero
                // balance drops it.
                if (*balance && IsZeroMoney(**balance)) continue;
            }
        }
        records.push_back(lines.recordNumber());
    }
    if (!s) return s;
    // With no records the cursor stays where the walk ended.
    if (!records.empty())
        if (db::Status last = lines.goTo(records.back()); !last) return last;
    return records;
}

db::Result<std::vector<uint32_t>> LedgerBillRecords(db::Cursor& bills, db::Cursor& patient,
                                                    const LedgerOptions& options) {
    const LedgerDates dates = ReadLedgerDates(options.fromText, options.toText);
    if (db::Status cleared = bills.clearRange(); !cleared) return cleared;
    if (db::Status s = bills.setIndex("PATIENT"); !s) return s;
    KeyBuilder key;
    key.code(value(patient, "CODE"));
    // The PATIENT key holds only the code here, so dates are tested row by row, both ends
    // inclusive: From 100 and To 200 keep a bill dated 200.
    if (db::Status s = SetKeyRange(bills, key); !s) return s;
    // An unreadable To is no bound; the empty To reaches the end of time anyway.
    std::vector<uint32_t> records;
    db::Status s;
    for (; s && !bills.eof() && !bills.isEmpty(); s = bills.next()) {
        const int32_t date = bills.asDate("DATE");
        if (dates.from && date < *dates.from) continue;
        if (dates.to && date > *dates.to) continue;
        if (options.unpaidOnly) {
            const db::Result<double> balance = bills.number("BALANCE");
            if (!balance) return balance.status();
            if (IsZeroMoney(*balance)) continue;
        }
        records.push_back(bills.recordNumber());
    }
    if (!s) return s;
    if (!records.empty())
        if (db::Status last = bills.goTo(records.back()); !last) return last;
    return records;
}

}  // namespace tolvenix
