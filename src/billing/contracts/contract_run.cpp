/*
 * Charges contract instalments to patients. Process reads the billing code once, then opens the
 * patient, bill and bill-line files exclusively and hands each patient to a step through
 * ForEachPatient. The step decides whether an instalment is due. If one is, it stages a new bill,
 * its charge line, the patient's contract totals and the responsible party's charge in one
 * WholePost, posted together. A patient already charged with this code on this date is passed
 * over, and the outcome carries the reason.
 */
#include "billing/contracts/contract_run.h"

#include <algorithm>
#include <memory>

#include "billing/finance/charge_posting.h"
#include "billing/finance/run_files.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/data/row_text.h"
#include "core/data/rules/rules_on_post.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/shell/clock.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

using bill_detail::JulianOf;

// Stages the new bill of an instalment, numbered after the highest bill of the file (a number
// known to be free). Its balance follows from its charges by the bill's status rule.
db::Result<double> AppendContractBill(WholePost& post, db::Cursor& bills, db::Cursor& patient,
                                      const QString& provider, int32_t date, double amount) {
    // The number comes from the highest INVOICE on file and is still checked as free, so a
    // collision fails the instalment rather than reusing a bill number.
    auto next = NumberAfterLast(bills, "INVOICE");
    if (!next) return next.status();
    const double number = *next;
    if (db::Status s = NumberIsFree(bills, "INVOICE", db::IndexKey::number(number),
                                    QStringLiteral("bill %1").arg(number, 0, 'f', 0));
        !s)
        return s;
    db::Status s = post.append(bills, [&](db::Cursor& row) {
        // The bill takes the patient's insurance blocks and identity fields, and BILL_PAT follows
        // the patient.
        db::Status s = CopyInsuranceFields(row, patient);
        if (s) s = PutRowText(row, "CLIENT", Text(patient, "CLIENT"));
        if (s) s = PutRowText(row, "CLIENTTYPE", Text(patient, "CLIENTTYPE"));
        if (s) s = PutRowText(row, "PATIENT", Text(patient, "CODE"));
        if (s) s = row.setNumber("INVOICE", number);
        if (s) s = PutRowText(row, "EMPLOYEE", provider);
        if (s) s = row.setDate("DATE", date);
        if (s) s = row.setBool("BILL_PAT", patient.asBool("BILL_PAT"));
        if (s) s = SetMoney(row, "PAYMENTS", 0);
        if (s) s = SetMoney(row, "CHARGES", amount);
        // The status is set last, after CHARGES and PAYMENTS, because it follows from them.
        if (s) s = UpdateInvoiceStatus(row);
        return s;
    });
    if (!s) return s;
    return number;
}

// Stages the instalment on the patient's row: its charges and the contract's fields.
db::Status BillContract(WholePost& post, db::Cursor& patient, double amount, int32_t date) {
    return post.edit(patient, patient.recordNumber(), [&](db::Cursor& row) {
        // Both contract numbers are read first, so a damaged one fails the instalment before any
        // field changes.
        const db::Result<double> before = row.number("CONT_BILL");
        if (!before) return before.status();
        const db::Result<double> contract = row.number("CONT_AMT");
        if (!contract) return contract.status();
        // For example, with 300 billed before, an instalment of 100 and a contract of 1000,
        // CONT_BILL becomes 400 and CONT_BAL 600.
        const double billed = RoundMoney(*before + amount);
        db::Status s = AddToPatient(row, MoneyTotal::Charges, amount);
        if (s) s = SetMoney(row, "CONT_BILL", billed);
        if (s) s = SetMoney(row, "CONT_BAL", *contract - billed);
        if (s) s = row.setDate("CONT_LDATE", date);
        return s;
    });
}

}  // namespace

ContractRun::ContractRun(TFileForm& files, RunProgress& progress)
    : m_files(files), m_progress(progress) {}

RunOutcome ContractRun::Process(const ContractInput& input) {
    ChargeLine line;
    if (!ReadChargeCode(m_files, input.billingCode, line))
        return RefusedRun(InvalidBillingCodeText);
    // Without an effective date, the run charges on the clock's current date.
    line.date = JulianOf(input.effectiveDate.isValid() ? input.effectiveDate
                                                       : Clock::instance().now().date());
    const int32_t lastBefore = JulianOf(input.lastChargeBefore);
    // The provider of patients without one: the first employee in the shared list's order.
    QString firstEmployee;
    if (db::Cursor* employees = m_files.Employee.get()) {
        // A failing first() ends the run before any file is opened.
        if (db::Status s = employees->first(); !s) return FailedRun(s);
        if (!employees->eof()) firstEmployee = Text(*employees, "EMPLOYEE");
    }

    RunFiles run(m_files, {TableNo::Patient, TableNo::Invoice, TableNo::Tran});
    db::Cursor* patients = run.open(TableNo::Patient, db::AccessMode::Exclusive, "CODE");
    db::Cursor* bills = run.open(TableNo::Invoice, db::AccessMode::Exclusive, "INVOICE");
    db::Cursor* lines = run.open(TableNo::Tran, db::AccessMode::Exclusive, "INVOICE");
    // If any of the three files cannot be opened exclusively, every file opened so far is closed
    // and the run is refused.
    if (!patients || !bills || !lines) {
        run.close();
        return RefusedRun(ContractExclusiveText);
    }
    db::Cursor& patient = *patients;
    auto step = [&](const QString& who) -> db::Result<PatientCharge> {
        const int32_t lastDate = patient.asDate("CONT_LDATE");
        const db::Result<double> balance = patient.number("CONT_BAL");
        if (!balance) return balance.status();
        // The patient is skipped when the last contract charge is after the cutoff or nothing
        // remains on the contract; a zero last date never counts as after.
        if ((lastDate != 0 && lastDate > lastBefore) || MoneySign(*balance) <= 0)
            return PatientCharge{};
        auto charged = AlreadyCharged(*lines, who, line.code, line.date);
        if (!charged) return charged.status();
        // A patient already charged with this code on this date gets a different result from one
        // with nothing due.
        if (*charged) return PatientCharge{false, 0, true};

        const db::Result<double> instalment = patient.number("CONT_PMT");
        if (!instalment) return instalment.status();
        // The last instalment is cut to what remains: an instalment of 150 against a balance of
        // 100 charges 100.
        const double amount = RoundMoney(std::min(*instalment, *balance));
        line.employee = Text(patient, "PROVIDER");
        // A patient without a provider gets the first employee read before the run.
        if (line.employee.isEmpty()) line.employee = firstEmployee;
        line.amount = amount;
        // Everything the instalment needs is read before its rows go in together.
        WholePost post;
        ZipCodesStaged zips(post);
        auto number = AppendContractBill(post, *bills, patient, line.employee, line.date, amount);
        if (!number) return number.status();
        line.invoice = *number;
        db::Status s = AppendChargeLine(post, *lines, patient, line);
        if (s) s = BillContract(post, patient, amount, line.date);
        if (s) s = ChargeResponsibleParty(post, m_files, patient, amount);
        if (s) s = post.post();
        if (!s) return s;
        return PatientCharge{true, amount};
    };
    RunOutcome outcome = ForEachPatient(patient, input.patients, m_progress, step);
    // Set after the walk from the code and date the run charged with.
    outcome.passedOverReason = AlreadyChargedReason(line.code, line.date);
    run.close();
    return outcome;
}

}  // namespace tolvenix
