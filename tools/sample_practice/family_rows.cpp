/*
 * Adds a family's bill lines to the running totals of a patient, guarantor or bill row that is
 * still being edited, so each of those rows is posted only once. forEachLine walks people, then
 * bills, then lines, in posting order. Each line's amount is rounded, and its payment flag sends
 * it to payments or to charges. AddLineToBill also works out the bill's status again after each
 * line.
 */
#include "sample_practice/family_rows.h"

#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"

namespace tolvenix::sample {

namespace {

// Reads the field's current value and writes the sum back through SetMoney: CHARGES at 95 plus a
// 65 line gives 160.
db::Status add(db::Cursor& row, const char* field, double amount) {
    return SetMoney(row, field, row.asNumber(field) + amount);
}

double amountOf(const LineRow& line) {
    return RoundMoney(line.extended);
}

MoneyTotal totalOf(const LineRow& line) {
    return line.payment ? MoneyTotal::Payments : MoneyTotal::Charges;
}

// Payments move the last payment when there is none yet or they are later; charges widen the
// span of treatment dates.
db::Status addToPatient(db::Cursor& row, const LineRow& line) {
    // Julian day number of the line's date, the form NotePayment and NoteVisits take.
    const int32_t date = int32_t(line.date.toJulianDay());
    const double amount = amountOf(line);
    // If the totals fail, the dates are not noted and the error is returned.
    if (db::Status s = AddToPatient(row, totalOf(line), amount); !s) return s;
    // A charge passes its date as both ends of the span, so the span only widens to take it in.
    return line.payment ? NotePayment(row, amount, date) : NoteVisits(row, date, date);
}

db::Status addToFamily(db::Cursor& row, const LineRow& line) {
    return AddToFamily(row, totalOf(line), amountOf(line));
}

// Stops at the first failing line and returns its status; a family with no lines returns the
// default status.
template <class Visit>
db::Status forEachLine(const FamilyRows& family, Visit visit) {
    for (const PersonRows& person : family.people)
        for (const BillRows& bill : person.bills)
            for (const LineRow& line : bill.lines)
                if (db::Status s = visit(line); !s) return s;
    return {};
}

}  // namespace

db::Status AddLinesToPatient(db::Cursor& row, const QString& code, const FamilyRows& family) {
    return forEachLine(family, [&](const LineRow& line) -> db::Status {
        if (line.patient == code)
            if (db::Status s = addToPatient(row, line); !s) return s;
        // Family totals: "G" never, since the guarantor's row takes those lines; "P" when this
        // patient is the CLIENT; otherwise when the line is this patient's own. A child's line
        // with client set to the head goes to the child's patient totals and the head's family
        // totals.
        const bool answers = line.clientType == "G"   ? false
                             : line.clientType == "P" ? line.client == code
                                                      : line.patient == code;
        return answers ? addToFamily(row, line) : db::Status{};
    });
}

db::Status AddLinesToGuarantor(db::Cursor& row, const FamilyRows& family) {
    return forEachLine(family, [&](const LineRow& line) {
        // Only lines whose party is this family's guarantor count.
        return line.clientType == "G" && line.client == family.guarantor ? addToFamily(row, line)
                                                                         : db::Status{};
    });
}

db::Status AddLineToBill(db::Cursor& bill, const LineRow& line) {
    if (db::Status s = add(bill, line.payment ? "PAYMENTS" : "CHARGES", amountOf(line)); !s)
        return s;
    // Recomputed after every line, the order a post of each line would follow.
    return UpdateInvoiceStatus(bill);
}

}  // namespace tolvenix::sample
