#include "billing/finance/finance_charge_run.h"

#include <cmath>
#include <memory>

#include "billing/finance/charge_posting.h"
#include "billing/ledger/bill_session_detail.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/money_field.h"
#include "core/maintenance/maintenance_lookup.h"
#include "core/text/money.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

using bill_detail::JulianOf;

int32_t DateOrOpenEnd(const QDate& date) {
    return date.isValid() ? JulianOf(date) : JulianOf(QDate(9999, 12, 31));
}

db::Result<std::unique_ptr<db::Cursor>> OpenFile(TFileForm& files, int table, db::AccessMode mode,
                                                 const char* tag) {
    const QString path = AssignTableFile(files, table);
    if (path.isEmpty()) return db::Status{db::ErrorKind::NotFound, "table not bound"};
    auto opened = db::Cursor::open(path.toStdString(), mode);
    if (!opened) return opened.status();
    if (db::Status s = (*opened)->setIndex(tag); !s) return s;
    return std::move(*opened);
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
    if (db::Status s = SetKeyRange(bills, key); !s) return s;
    for (db::Status s = bills.first(); !bills.eof(); s = bills.next()) {
        if (!s) return s;
        if (std::fabs(bills.asNumber("BALANCE")) <= 0.001) continue;
        const double number = bills.asNumber("INVOICE");
        open.lastOpenBill = number;
        KeyBuilder bill;
        bill.number(number);
        if (db::Status r = SetKeyRange(lines, bill); !r) return r;
        for (db::Status l = lines.first(); !lines.eof(); l = lines.next()) {
            if (!l) return l;
            const double extended = lines.asNumber("EXTENDED");
            const int32_t date = lines.asDate("DATE");
            open.lastLineProvider = Text(lines, "EMPLOYEE");
            if ((extended > 0 && date > through) || date > effective) continue;
            open.amount += extended;
        }
    }
    return open;
}

// Raises CHARGES and BALANCE of the bill by the charge; its status follows.
db::Status ChargeBill(db::Cursor& bill, double invoice, double charge) {
    bill.clearRange();
    db::Status s = bill.setIndex("INVOICE");
    auto found = s ? bill.seek(db::IndexKey::number(invoice)) : db::Result<bool>(s);
    if (!found) s = found.status();
    if (s && *found) {
        s = bill.edit();
        if (s) s = SetMoney(bill, "CHARGES", bill.asNumber("CHARGES") + charge);
        if (s) s = SetMoney(bill, "BALANCE", bill.asNumber("BALANCE") + charge);
        if (s) s = UpdateInvoiceStatus(bill);
        if (s) s = bill.post();
        if (!s) bill.cancel();
    }
    if (db::Status back = bill.setIndex("PATIENT"); s) s = back;
    return s;
}

}  // namespace

FinanceChargeRun::FinanceChargeRun(TFileForm& files, RunProgress& progress)
    : m_files(files), m_progress(progress) {}

RunOutcome FinanceChargeRun::Process(const FinanceChargeInput& input) {
    RunOutcome outcome;
    const double rate = input.ratePercent / 100.0;
    if (rate < 0.0001) return outcome;

    const QString code = input.billingCode.trimmed();
    db::Cursor* codes = m_files.Code.get();
    if (code.isEmpty() || !codes || !FindText(*codes, "CODE", code)) {
        outcome.kind = RunOutcome::Kind::Refused;
        outcome.message = InvalidBillingCodeText;
        return outcome;
    }
    ChargeLine line;
    line.code = code;
    line.codeType = Text(*codes, "CODE_TYPE");
    line.description = Text(*codes, "DESC");
    line.date = DateOrOpenEnd(input.effectiveDate);
    const int32_t through = DateOrOpenEnd(input.chargesThrough);

    m_files.closeTable(TableNo::Invoice);
    m_files.closeTable(TableNo::Tran);
    auto patients = OpenFile(m_files, TableNo::Patient, db::AccessMode::Shared, "CODE");
    auto bills = OpenFile(m_files, TableNo::Invoice, db::AccessMode::Exclusive, "PATIENT");
    auto lines = OpenFile(m_files, TableNo::Tran, db::AccessMode::Exclusive, "INVOICE");
    auto reopen = [&] {
        if (patients) patients->reset();
        if (bills) bills->reset();
        if (lines) lines->reset();
        (void)m_files.openTable(TableNo::Invoice);
        (void)m_files.openTable(TableNo::Tran);
    };
    if (!patients || !bills || !lines) {
        reopen();
        outcome.kind = RunOutcome::Kind::Refused;
        outcome.message = FinanceChargeExclusiveText;
        return outcome;
    }
    db::Cursor& patient = **patients;
    db::Cursor& bill = **bills;
    db::Cursor& tran = **lines;
    auto step = [&](const QString& code) -> db::Result<PatientCharge> {
        auto charged = AlreadyCharged(tran, code, line.code, line.date);
        if (!charged) return charged.status();
        if (*charged) return PatientCharge{};
        if (db::Status s = tran.setIndex("INVOICE"); !s) return s;
        auto open = SumOpenAmount(bill, tran, code, line.date, through);
        if (!open) return open.status();
        const double amount = open->amount;
        if (amount <= 0 || amount - input.minimumBalance <= 0.001) return PatientCharge{};
        double charge = RoundMoney(rate * amount);
        if (input.minimumCharge > charge) charge = RoundMoney(input.minimumCharge);

        line.invoice = open->lastOpenBill;
        line.amount = charge;
        line.employee = Text(patient, "PROVIDER");
        if (line.employee.isEmpty()) line.employee = open->lastLineProvider;
        db::Status s = AppendChargeLine(tran, patient, line);
        if (s) s = ChargeBill(bill, line.invoice, charge);
        if (s) s = ChargePatient(patient, charge);
        if (s) s = ChargeResponsibleParty(m_files, patient, charge);
        if (!s) return s;
        return PatientCharge{true, charge};
    };
    outcome = ForEachPatient(patient, input.patients, m_progress, step);
    reopen();
    return outcome;
}

}  // namespace tolvenix
