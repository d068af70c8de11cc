/*
 * Runs finance charges: for each selected patient it sums what is still open on the patient's
 * bills and, above a minimum, charges a percentage of it onto the last open bill. Process opens
 * the patient file shared and the bill and line files exclusively through RunFiles, then hands
 * ForEachPatient a step that checks for an earlier charge, calls SumOpenAmount, and stages the
 * line, bill, patient and responsible-party changes into one WholePost before posting it. The bill
 * cursor is expected on tag PATIENT and the line cursor on tag INVOICE when SumOpenAmount runs;
 * ChargeBill and the step put them back.
 */
#include "billing/finance/finance_charge_run.h"

#include <memory>

#include "billing/finance/charge_posting.h"
#include "billing/finance/run_files.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/whole_post.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

using bill_detail::JulianOf;

// A null date becomes 12/31/9999, so no line date is later than it.
int32_t DateOrOpenEnd(const QDate& date) {
    return date.isValid() ? JulianOf(date) : JulianOf(QDate(9999, 12, 31));
}

// The open amount of one patient and where a charge goes.
struct OpenAmount {
    double amount = 0;
    double lastOpenBill = 0;
    QString lastLineProvider;
};

db::Result<OpenAmount> SumOpenAmount(db::Cursor& bills, db::Cursor& lines, const QString& patient,
                                     int32_t effective, int32_t through) {
    OpenAmount open;
    KeyBuilder key;
    key.code(patient.toStdString());
    // Bills are walked within this patient's key on the bill cursor's current tag, PATIENT in the
    // run.
    if (db::Status s = SetKeyRange(bills, key); !s) return s;
    db::Status billsWalked;
    for (billsWalked = bills.first(); billsWalked && !bills.eof(); billsWalked = bills.next()) {
        const db::Result<double> balance = bills.number("BALANCE");
        if (!balance) return balance.status();
        // Bills with a zero balance add nothing and cannot become the bill that is charged.
        if (IsZeroMoney(*balance)) continue;
        const db::Result<double> invoice = bills.number("INVOICE");
        if (!invoice) return invoice.status();
        const double number = *invoice;
        // The last open bill in tag order wins, since each open bill overwrites it.
        open.lastOpenBill = number;
        KeyBuilder bill;
        bill.number(number);
        if (db::Status r = SetKeyRange(lines, bill); !r) return r;
        db::Status linesWalked;
        for (linesWalked = lines.first(); linesWalked && !lines.eof(); linesWalked = lines.next()) {
            const db::Result<double> extended = lines.number("EXTENDED");
            if (!extended) return extended.status();
            const int32_t date = lines.asDate("DATE");
            // Taken from every line walked, counted or not, so it ends as the EMPLOYEE of the last
            // line of the last open bill.
            open.lastLineProvider = Text(lines, "EMPLOYEE");
            // A line after the effective date is never counted; a positive line after the through
            // date is skipped, but a credit after it still counts. With through 90 and effective
            // 100: 50.00 dated 95 is skipped, -20.00 dated 95 counts, anything dated 101 is
            // skipped.
            if ((*extended > 0 && date > through) || date > effective) continue;
            open.amount += *extended;
        }
        if (!linesWalked) return linesWalked;
    }
    if (!billsWalked) return billsWalked;
    return open;
}

// Stages the raise of the bill's CHARGES by the charge; its balance and status follow by the
// bill's status rule. A bill that is not on file is a failure: its line would stand alone.
db::Status ChargeBill(WholePost& post, db::Cursor& bill, double invoice, double charge) {
    // Clears the patient range left by SumOpenAmount before switching to tag INVOICE to seek the
    // bill.
    db::Status s = bill.clearRange();
    if (s) s = bill.setIndex("INVOICE");
    auto found = s ? bill.seek(db::IndexKey::number(invoice)) : db::Result<bool>(s);
    if (!found)
        s = found.status();
    else if (!*found)
        s = {db::ErrorKind::NotFound,
             QStringLiteral("Bill %1 is not on file in ").arg(invoice, 0, 'f', 0).toStdString() +
                 bill.table().path()};
    if (s)
        s = post.edit(bill, bill.recordNumber(), [charge](db::Cursor& row) {
            db::Status s = AddMoney(row, "CHARGES", charge);
            if (s) s = UpdateInvoiceStatus(row);
            return s;
        });
    // The bill cursor goes back to tag PATIENT for the next patient's SumOpenAmount.
    if (db::Status back = bill.setIndex("PATIENT"); s) s = back;
    return s;
}

}  // namespace

FinanceChargeRun::FinanceChargeRun(TFileForm& files, RunProgress& progress)
    : m_files(files), m_progress(progress) {}

RunOutcome FinanceChargeRun::Process(const FinanceChargeInput& input) {
    const double rate = input.ratePercent / 100.0;
    // Below 0.0001, a rate under 0.01 percent, nothing is opened and an empty outcome is returned.
    if (rate < 0.0001) return {};

    ChargeLine line;
    if (!ReadChargeCode(m_files, input.billingCode, line))
        return RefusedRun(InvalidBillingCodeText);
    line.date = DateOrOpenEnd(input.effectiveDate);
    const int32_t through = DateOrOpenEnd(input.chargesThrough);

    RunFiles run(m_files, {TableNo::Invoice, TableNo::Tran});
    db::Cursor* patients = run.open(TableNo::Patient, db::AccessMode::Shared, "CODE");
    db::Cursor* bills = run.open(TableNo::Invoice, db::AccessMode::Exclusive, "PATIENT");
    db::Cursor* lines = run.open(TableNo::Tran, db::AccessMode::Exclusive, "INVOICE");
    // If any file cannot be had, everything already opened is closed again before refusing.
    if (!patients || !bills || !lines) {
        run.close();
        return RefusedRun(FinanceChargeExclusiveText);
    }
    db::Cursor& patient = *patients;
    db::Cursor& bill = *bills;
    db::Cursor& tran = *lines;
    auto step = [&](const QString& code) -> db::Result<PatientCharge> {
        auto charged = AlreadyCharged(tran, code, line.code, line.date);
        if (!charged) return charged.status();
        if (*charged) return PatientCharge{false, 0, true};
        // AlreadyCharged left the line cursor on tag PATIENT; SumOpenAmount needs INVOICE.
        if (db::Status s = tran.setIndex("INVOICE"); !s) return s;
        auto open = SumOpenAmount(bill, tran, code, line.date, through);
        if (!open) return open.status();
        const double amount = open->amount;
        // The open amount must be above zero and above the minimum balance: with the default 0.01,
        // an open 0.01 gets no charge.
        if (MoneySign(amount) <= 0 || MoneySign(amount - input.minimumBalance) <= 0)
            return PatientCharge{};
        // E.g. 1.5 percent of 200.00 is 3.00; a minimum charge of 5.00 raises it to 5.00.
        double charge = RoundMoney(rate * amount);
        if (input.minimumCharge > charge) charge = RoundMoney(input.minimumCharge);

        // The line goes on the last open bill that SumOpenAmount found.
        line.invoice = open->lastOpenBill;
        line.amount = charge;
        line.employee = Text(patient, "PROVIDER");
        if (line.employee.isEmpty()) line.employee = open->lastLineProvider;
        // Everything the charge needs is read before its rows go in together.
        WholePost post;
        ZipCodesStaged zips(post);
        db::Status s = AppendChargeLine(post, tran, patient, line);
        if (s) s = ChargeBill(post, bill, line.invoice, charge);
        if (s) s = ChargePatient(post, patient, charge);
        if (s) s = ChargeResponsibleParty(post, m_files, patient, charge);
        // Nothing of this patient is written until here; a failure returns before the charge is
        // counted and ends the walk.
        if (s) s = post.post();
        if (!s) return s;
        return PatientCharge{true, charge};
    };
    RunOutcome outcome = ForEachPatient(patient, input.patients, m_progress, step);
    // Set whatever the count; RunSummaryText drops it when no one was passed over.
    outcome.passedOverReason = AlreadyChargedReason(line.code, line.date);
    // Closing gives the shared components back, after a failure or a cancel as well.
    run.close();
    return outcome;
}

}  // namespace tolvenix
