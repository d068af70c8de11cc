/*
 * Walks the accounts of a statement run, ledger or aging report and keeps the totals the
 * template's tokens print. run opens the cursors it needs, then for each account checks the
 * minimum balances and walks the account's lines once, or twice when balance forward is on. The
 * first of those two passes only adds older lines into the balance forward; the printing pass
 * prints detail, subtotals and the account's end sections through StatementOutput. The other
 * helpers here find the statement form and widen a single-patient choice to its family before a
 * run starts.
 */
#include "templates/statements/statement_run.h"

#include <QFile>
#include <algorithm>
#include <cmath>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/data/running_totals.h"
#include "core/data/whole_post.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

// Eight digits, year first, so keys built from it sort by date.
std::string DateKey(const QDate& date) { return date.toString(QStringLiteral("yyyyMMdd")).toStdString(); }

}  // namespace

db::Result<std::optional<ReportDefinition>> ReadStatementForm(TFileForm& files, const QString& code) {
    auto header = OpenShared(files, TableNo::ReportHeader);
    if (!header) return header.status();
    auto hit = FindReportDefinition(**header, code);
    if (!hit) return hit.status();
    // A code that is not found is an empty result, not an error.
    if (!*hit) return std::optional<ReportDefinition>();
    ReportDefinition def = ReadReportDefinition(**header);
    // A form that is found but is not of type "S" is also an empty result.
    if (def.Type != QLatin1String("S")) return std::optional<ReportDefinition>();
    return std::optional<ReportDefinition>(std::move(def));
}

db::Status WidenToFamily(TFileForm& files, StatementOptions& options) {
    const QString code = options.Patients.From.trimmed();
    // Only a family run limited to one patient (same code at both ends, any case) is widened; any
    // other choice is left as it is.
    if (!options.CombineFamily || code.isEmpty() ||
        code.compare(options.Patients.To.trimmed(), Qt::CaseInsensitive) != 0)
        return {};
    auto patients = OpenShared(files, TableNo::Patient);
    if (!patients) return patients.status();
    auto found = SeekKey(**patients, "CODE", TextKey(code.toUpper()));
    // A patient that is not found leaves the options unchanged, with the search's status.
    if (!found || !*found) return found.status();
    const QString client = TrimmedField(**patients, "CLIENT");
    // The patient's guarantor becomes both ends of the guarantor range and the patient range is
    // emptied.
    options.Guarantors = {client, client};
    options.Patients = {};
    return {};
}

StatementRun::StatementRun(TFileForm& files, StatementSettings settings)
    : m_files(files), m_settings(std::move(settings)), m_clients(files, m_settings) {}

StatementRun::~StatementRun() = default;

db::Cursor* StatementRun::insurer(int n) {
    // Null for any index outside 0 to 2 or for an insurer whose last search found nothing.
    return n >= 0 && n < 3 && m_insurerFound[size_t(n)] ? m_insurers[size_t(n)].get() : nullptr;
}

TemplateFile StatementRun::file(const QString& name) {
    StatementClients& c = m_clients;
    if (name == QLatin1String("CLIENT")) return {&c.client(), false};
    // The second member is set when that record was not found, as with the bill here.
    if (name == QLatin1String("BILL")) return {&c.bill(), !c.billFound()};
    if (name == QLatin1String("DETAIL")) return {&c.line(), false};
    const QStringList insurers{"PRIMARY", "SECONDARY", "TERTIARY"};
    if (const int n = int(insurers.indexOf(name)); n >= 0) {
        db::Cursor* company = insurer(n);
        // A missing insurer gives the contact table with its flag set, not a null cursor.
        return company ? TemplateFile{company, false} : TemplateFile{m_files.Contact.get(), true};
    }
    if (name == QLatin1String("EMPLOYEE")) return {m_files.Employee.get(), !m_employeeFound};
    if (name == QLatin1String("CODE") || name == QLatin1String("BILLINGCODE"))
        return {m_files.Code.get(), !c.codeFound()};
    if (name == QLatin1String("PATIENT")) return {m_files.Patient.get(), !c.patientFound()};
    // The appointment cursor exists only when future appointments were asked for.
    if (name == QLatin1String("APPOINTMENT")) return {m_appts.get(), m_appts == nullptr};
    return {};
}

db::Cursor* StatementRun::picturePatient() {
    return m_clients.atEnd() ? nullptr : m_clients.accountPatient();
}

std::optional<QString> StatementRun::codeDescription(const QString& code) {
    // Asked while a section prints: a failed search prints nothing and ends the run after it.
    if (db::Status s = m_clients.findCode(code); !s) {
        // Only the first failure is kept; accountEnd returns it once the payment section that
        // asked has printed.
        if (m_failure.ok()) m_failure = s;
        return std::nullopt;
    }
    if (!m_clients.codeFound()) return std::nullopt;
    return TrimmedField(*m_files.Code, "DESC");
}

void StatementRun::SetBalances() {
    StatementTotals& t = m_totals;
    // Clears one account's totals; the report totals and the current totals are left as they are.
    t.BalanceForward = t.BalanceForwardPayments = t.Charges = t.Payments = 0;
    t.Aging = {};
    t.PatientCharges = t.PatientPayments = t.TotalPatientPayments = t.TotalInsurancePayments = 0;
    m_printed = false;
    m_summary.clear();
    m_split.clear();
}

db::Status StatementRun::SaveSplit() {
    db::Cursor& line = m_clients.line();
    const db::Result<double> number = line.number("INVOICE");
    if (!number) return number.status();
    const int invoice = int(*number);
    // Lines are grouped by invoice; the bill's figures are read only when its invoice is first
    // seen.
    auto entry = std::find_if(m_split.begin(), m_split.end(),
                              [invoice](const BillSplit& b) { return b.Invoice == invoice; });
    if (entry == m_split.end()) {
        BillSplit bill;
        bill.Invoice = invoice;
        if (m_clients.billFound()) {
            db::Cursor& b = m_clients.bill();
            double amounts[4] = {};
            if (db::Status s =
                    ReadNumbers(b, {"CHARGES", "TAX", "PAYMENTS", "DEDUCTIBLE"}, amounts);
                !s)
                return s;
            bill.Total = amounts[0] + amounts[1];
            bill.Payments = amounts[2];
            bill.DeductibleLeft = amounts[3];
            // Insurance is pending when any insurer was billed and at least one is unpaid, settled
            // when every billed insurer has paid. With INS1 billed and paid and INS2 billed and
            // unpaid, it is pending.
            bool anyBilled = false, allPaid = true;
            for (int n = 1; n <= 3; ++n) {
                if (!b.asBool(QStringLiteral("INS%1_BILL").arg(n).toStdString())) continue;
                anyBilled = true;
                if (!b.asBool(QStringLiteral("INS%1_PAID").arg(n).toStdString())) allPaid = false;
            }
            bill.InsurancePending = anyBilled && !allPaid;
            bill.InsuranceSettled = anyBilled && allPaid;
        }
        m_split.push_back(bill);
        entry = m_split.end() - 1;
    }
    SplitLine split;
    split.CodeType = m_clients.codeType();
    split.BillPatient = line.asBool("BILL_PAT");
    split.Deductible = line.asBool("DEDUCT");
    double amounts[2] = {};
    if (db::Status s = ReadNumbers(line, {"EXTENDED", "PAT_RESP"}, amounts); !s) return s;
    split.Extended = amounts[0];
    split.PatientResponsibility = amounts[1];
    AddToSplit(*entry, split);
    return {};
}

void StatementRun::SetSplit() {
    const SplitResult r = FinishSplit(m_split);
    m_totals.InsuranceResponsibility = r.Insurance;
    m_totals.PatientResponsibility = r.Patient;
    m_allSettled = r.AllSettled;
}

db::Status StatementRun::SavePayment() {
    db::Cursor& line = m_clients.line();
    TPaymentList record;
    const int32_t day = line.asDate("DATE");
    record.DATE = day ? QDate::fromJulianDay(day) : QDate();
    record.CODE = TrimmedField(line, "CODE");
    double amounts[3] = {};
    if (db::Status s = ReadNumbers(line, {"AMOUNT", "UNITS", "EXTENDED"}, amounts); !s) return s;
    record.AMOUNT = amounts[0];
    record.UNITS = amounts[1];
    record.EXTENDED = amounts[2];
    // Summarized payments are kept for the [PAYMENTDETAIL lines that accountEnd prints.
    AddToPaymentSummary(m_summary, record);
    return {};
}

db::Result<bool> StatementRun::CheckAccountBalance() {
    const double minAccount = m_settings.MinAccount, minPatient = m_settings.MinPatient;
    // With both minimums at zero every account prints, and no line is read.
    if (IsZeroMoney(minAccount) && IsZeroMoney(minPatient)) return true;
    // A family run compares the family balance; otherwise the account's own balance.
    const db::Result<double> stored = m_settings.Options.CombineFamily
                                          ? m_clients.client().number("FAMILY_BAL")
                                          : m_clients.account().number("BALANCE");
    if (!stored) return stored.status();  // damage, never a balance under the minimum
    const double balance = *stored;
    // The stored balance is held against the patient minimum before any line is read.
    if (balance < minPatient) return false;
    double sum = 0;
    if (db::Status s = m_clients.SetTranFilter(); !s.ok()) return s;
    while (m_clients.lineInRange()) {
        auto ok = m_clients.IsTranOK();
        if (!ok) return ok.status();
        if (*ok) {
            // The responsibility split is gathered on this same pass, so PassesMinimums can weigh
            // the patient's share.
            if (db::Status s = SaveSplit(); !s) return s;
            const db::Result<double> amount = m_clients.line().number("EXTENDED");
            if (!amount) return amount.status();  // damage, never 0 in the sum
            sum += *amount;
        }
        if (db::Status s = m_clients.nextLine(); !s.ok()) return s;
    }
    SetSplit();
    return PassesMinimums(minAccount, minPatient, balance, sum, m_totals.PatientResponsibility);
}

int StatementRun::agingDay() {
    db::Cursor& line = m_clients.line();
    switch (m_settings.Options.Aging) {
    // Aging comes from the service date, the item's aging date, or, for both bill-date choices,
    // the bill's date; a line with no bill ages at day 0.
    case AgingFrom::ServiceDate: return line.asDate("DATE");
    case AgingFrom::ItemAgingDate: return line.asDate("AGE_DATE");
    case AgingFrom::BillDateBalanceForward:
    case AgingFrom::BillDateOpenItem: break;
    }
    return m_clients.billFound() ? m_clients.bill().asDate("DATE") : 0;
}

db::Status StatementRun::run(StatementOutput& out) {
    m_out = &out;
    db::Cursor& firm = *m_files.Firm;
    // The five firm messages are read once per run; accountEnd picks the dunning text among them.
    for (int n = 0; n < 5; ++n)
        m_messages[size_t(n)] = TrimmedField(firm, QStringLiteral("MESSAGE%1").arg(n + 1).toLatin1().constData());
    // Each insurer has its own contact cursor, so the primary, secondary and tertiary records stay
    // current together.
    for (auto& insurer : m_insurers) {
        auto opened = OpenShared(m_files, TableNo::Contact);
        if (!opened) return opened.status();
        insurer = std::move(*opened);
        if (db::Status s = insurer->setIndex("CODE"); !s.ok()) return s;
    }
    const bool family = m_settings.Options.CombineFamily;
    if (m_settings.Options.FutureAppointments) {
        auto opened = OpenShared(m_files, TableNo::Appt);
        if (!opened) return opened.status();
        m_appts = std::move(*opened);
        // Indexed by client for a family run and by patient otherwise, matching the key
        // printAppointments builds.
        if (db::Status s = m_appts->setIndex(family ? "CLIENT" : "PATIENT"); !s.ok()) return s;
    }
    // The billing log is kept only for statements that really print: never for ledgers or
    // previews.
    if (!m_settings.ledger() && m_settings.Options.BillingLog && !Preview) {
        auto opened = OpenShared(m_files, TableNo::BillHistory);
        if (!opened) return opened.status();
        m_log = std::move(*opened);
        if (db::Status s = m_log->setIndex("INVOICE"); !s.ok()) return s;
    }
    if (m_files.Code) {
        if (db::Status s = m_files.Code->setIndex("CODE"); !s.ok()) return s;
    }
    // An invalid balance-forward date gives day 0, so no line counts as older.
    m_bfDay = m_settings.BalanceForward.isValid() ? int(m_settings.BalanceForward.toJulianDay()) : 0;
    m_firstLine = true;
    m_printed = false;
    m_failure = {};
    m_logRows.clear();
    if (db::Status s = m_clients.GetFirstClient(); !s.ok()) return s;

    // With balance forward on, an account is walked twice without resetting its totals between the
    // passes: first to add older lines into the balance forward, then to print.
    bool walkAgain = false;  // the account's first pass is done; its printing pass is next
    while (!m_clients.atEnd()) {
        // Cancelling is checked before each pass, so it can stop between the two passes of one
        // account.
        if (Cancelled && Cancelled()) {
            m_cancelled = true;
            break;
        }
        bool printingPass = true, passes = true;
        if (!walkAgain) {
            SetBalances();
            auto checked = CheckAccountBalance();
            if (!checked) return checked.status();
            passes = *checked;
            if (passes) {
                // Cleared again because the minimum check has already filled the split and totals
                // from the same lines.
                SetBalances();
                m_balanceDue = true;
                // Without balance forward day 0 is the cut, and the single walk is the printing
                // pass.
                if (!m_settings.Options.BalanceForward) m_bfDay = 0;
                printingPass = !m_settings.Options.BalanceForward;
            }
        }
        if (passes) {
            if (db::Status s = walkAccount(printingPass); !s.ok()) return s;
            walkAgain = !printingPass;
            if (walkAgain) continue;
            // An account whose lines printed nothing gets no totals, messages or appointments.
            if (m_printed) {
                if (db::Status s = accountEnd(); !s.ok()) return s;
            }
        }
        if (db::Status s = m_clients.GetNextClient(); !s.ok()) return s;
        m_firstLine = true;
        // Report totals grow by each account's totals, including the credit that accountEnd
        // applied to its aging.
        for (size_t b = 0; b < 5; ++b) m_totals.ReportAging[b] += m_totals.Aging[b];
        m_totals.ReportCharges += m_totals.Charges;
        m_totals.ReportPayments += m_totals.Payments;
    }
    // Printed once after the last account, also when the run was cancelled.
    out.PrintSection(QStringLiteral("[REPORTTOTALS"));
    if (m_cancelled) out.printCancelled();
    return {};
}

db::Status StatementRun::walkAccount(bool printingPass) {
    // Invoice and patient subtotals restart with each pass over the account.
    m_totals.InvoiceCharges = m_totals.InvoicePayments = 0;
    m_totals.PatientCharges = m_totals.PatientPayments = 0;
    m_groupLines = 0;
    m_groupBill = 0;
    m_groupPatient.clear();
    if (db::Status s = m_clients.SetTranFilter(); !s.ok()) return s;
    while (m_clients.lineInRange()) {
        auto ok = m_clients.IsTranOK();
        if (!ok) return ok.status();
        if (*ok) {
            if (db::Status s = processLine(printingPass); !s.ok()) return s;
        }
        if (db::Status s = m_clients.nextLine(); !s.ok()) return s;
        // The cursor has already moved on, so checkSubtotals compares the next line against the
        // group just printed.
        if (printingPass && m_groupLines > 0) {
            if (db::Status s = checkSubtotals(); !s.ok()) return s;
        }
        // Tells the printer whether more lines follow, so a full detail area continues on a new
        // page.
        if (m_printed) m_out->detailLineDone(m_clients.lineInRange());
    }
    return {};
}

db::Status StatementRun::processLine(bool printingPass) {
    StatementOutput& out = *m_out;
    const StatementOptions& o = m_settings.Options;
    const bool ledger = m_settings.ledger();
    db::Cursor& line = m_clients.line();
    // Runs once per account on the printing pass, before its first line prints.
    if (printingPass && m_firstLine) {
        m_summary.clear();
        m_split.clear();
        if (out.pagePrinted()) {
            if (!ledger) {
                out.PageBreak();
            } else {
                // A ledger keeps accounts on one page unless asked to break, or less than 144
                // points (two inches) remain.
                if (o.PageBreakBetweenPatients || out.pointsLeft() < 144) out.PageBreak();
                out.PrintSection(QStringLiteral("[CLIENTNAME"));
                if (o.Ledger != LedgerShow::AgingOnly) out.PrintSection(QStringLiteral("[HEADINGS"));
            }
        } else if (ledger) {
            out.PrintHeading();
        }
        m_firstLine = false;
    }
    // The balance-forward line prints once, ahead of the first detail line, and only when that
    // balance is not zero.
    if (printingPass && !IsZeroMoney(m_totals.BalanceForward) && m_balanceDue) {
        out.PrintSection(QStringLiteral("[BALANCE"));
        m_balanceDue = false;
    }
    const QString patient = TrimmedField(line, "PATIENT");
    if (db::Status s = m_clients.findPatient(patient); !s.ok()) return s;
    if (db::Status s = SaveSplit(); !s) return s;
    m_printed = true;
    if (m_log) {
        if (db::Status s = logBill(); !s.ok()) return s;
    }
    m_apptPatient = patient;
    m_apptClient = TrimmedField(line, "CLIENT");

    const int aging = agingDay();
    const db::Result<double> extended = line.number("EXTENDED");
    if (!extended) return extended.status();  // damage, never 0 on the statement
    const double amount = *extended;
    const QString type = m_clients.codeType();
    const bool payment = IsPaymentType(type.toStdString());
    const bool patientPayment = payment && type == QLatin1String("PP");
    const bool insurancePayment = payment && !patientPayment;
    // On the printing pass, only lines aged after the balance-forward day print as detail.
    const bool detail = printingPass && aging > m_bfDay;
    if (detail) {
        if (m_groupLines == 0) {
            m_groupPatient = patient;
            const db::Result<double> invoice = line.number("INVOICE");
            if (!invoice) return invoice.status();
            m_groupBill = int(*invoice);
        }
        ++m_groupLines;
        // Summarized payments still count in CurrentPayments but leave the patient and invoice
        // subtotals.
        const bool summarized = (o.SummarizePatientPayments && patientPayment) ||
                                (o.SummarizeInsurancePayments && insurancePayment);
        if (payment) {
            m_totals.CurrentPayments += amount;
            if (!summarized) {
                m_totals.PatientPayments += amount;
                m_totals.InvoicePayments += amount;
            }
        } else {
            m_totals.CurrentFees += amount;
            m_totals.PatientCharges += amount;
            m_totals.InvoiceCharges += amount;
        }
        m_employeeFound = false;
        if (m_files.Employee) {
            auto employee =
                SeekKey(*m_files.Employee, "EMPLOYEE", TextKey(TrimmedField(line, "EMPLOYEE")));
            if (!employee) return employee.status();
            m_employeeFound = *employee;
        }
        // A summarized payment is stored for accountEnd instead of printing its own detail line.
        if (summarized) {
            if (db::Status s = SavePayment(); !s) return s;
        } else if (!ledger || o.Ledger != LedgerShow::AgingOnly)
            out.PrintSection(QStringLiteral("[BILLDETAIL"));
    }
    // The first pass adds lines at or before the cut into the balance forward; the printing pass
    // adds its detail lines into the charges, payments and aging.
    if ((!printingPass && aging <= m_bfDay) || detail) {
        if (!printingPass) m_totals.BalanceForward += amount;
        // With open-item aging, payments take the charge path: they go into the aging bucket of
        // their own date and into Charges on the printing pass.
        if (payment && o.Aging != AgingFrom::BillDateOpenItem) {
            if (!printingPass) {
                m_totals.BalanceForwardPayments += amount;
            } else {
                m_totals.Payments += amount;
                (patientPayment ? m_totals.TotalPatientPayments : m_totals.TotalInsurancePayments) += amount;
            }
        } else {
            if (printingPass) m_totals.Charges += amount;
            const QDate agingDate = aging ? QDate::fromJulianDay(aging) : QDate();
            m_totals.Aging[size_t(AgingBucket(m_settings.Effective, agingDate))] += amount;
        }
    }
    return {};
}

db::Status StatementRun::findInsurers() {
    // All three insurer cursors are searched again for each bill; without a bill the code is
    // empty.
    for (int n = 0; n < 3; ++n) {
        const QString code = m_clients.billFound()
                                 ? TrimmedField(m_clients.bill(), QStringLiteral("INS%1_CODE").arg(n + 1).toLatin1().constData())
                                 : QString();
        auto found = SeekKey(*m_insurers[size_t(n)], "CODE", TextKey(code));
        m_insurerFound[size_t(n)] = found.ok() && *found;
        if (!found) return found.status();
    }
    return {};
}

db::Status StatementRun::checkSubtotals() {
    StatementOutput& out = *m_out;
    const bool more = m_clients.lineInRange();
    db::Cursor& next = m_clients.line();
    // Subtotals are checked after each line; a group closes when the next line differs or none is
    // left.
    switch (m_settings.Options.Subtotals) {
    case SubtotalChoice::None: return {};
    case SubtotalChoice::ByBill: {
        const db::Result<double> nextBill = more ? next.number("INVOICE") : 0.0;
        if (!nextBill) return nextBill.status();
        // The same invoice on the next line keeps the group open.
        if (more && int(*nextBill) == m_groupBill) return {};
        if (db::Status s = findInsurers(); !s.ok()) return s;
        out.PrintSection(QStringLiteral("[SUBTOTALHEADING"));
        out.PrintSection(QStringLiteral("[BILLSUBTOTAL"));
        m_totals.InvoiceCharges = m_totals.InvoicePayments = 0;
        // With no next line the group bill becomes 0.
        m_groupBill = int(*nextBill);
        m_groupLines = 0;
        return {};
    }
    case SubtotalChoice::ByPatient:
        // Nothing closes until a patient group has started.
        if (m_groupPatient.isEmpty() || (more && TrimmedField(next, "PATIENT") == m_groupPatient)) return {};
        out.PrintSection(QStringLiteral("[SUBTOTALHEADING"));
        out.PrintSection(QStringLiteral("[PATIENTSUBTOTAL"));
        m_totals.PatientCharges = m_totals.PatientPayments = 0;
        m_groupPatient = more ? TrimmedField(next, "PATIENT") : QString();
        m_groupLines = 0;
        return {};
    }
    return {};
}

db::Status StatementRun::accountEnd() {
    StatementOutput& out = *m_out;
    const StatementOptions& o = m_settings.Options;
    const bool ledger = m_settings.ledger();
    out.detailTotalsDue();
    // Payments, balance-forward payments included, are negated and handed to ApplyCredit as one
    // credit on the aging buckets.
    ApplyCredit(m_totals.Aging, -(m_totals.Payments + m_totals.BalanceForwardPayments));
    // DunningMessageNumber counts from 1, so message n is entry n - 1; without dunning messages
    // the first message is always used.
    m_totals.Dunning = m_messages[size_t(o.DunningMessages ? DunningMessageNumber(m_totals.Aging) - 1 : 0)];
    const bool summarize = o.SummarizePatientPayments || o.SummarizeInsurancePayments;
    if (!m_summary.empty() && summarize) {
        for (const TPaymentList& record : m_summary) {
            m_payment = &record;
            out.PrintSection(QStringLiteral("[PAYMENTDETAIL"));
            // A code search that failed while a payment line printed ends the account here.
            if (!m_failure.ok()) return m_failure;
        }
        m_payment = nullptr;
        m_summary.clear();
        out.PrintSection(QStringLiteral("[SUBTOTALHEADING"));
        if (o.SummarizePatientPayments) out.PrintSection(QStringLiteral("[PATIENTPAYMENTTOTALS"));
        if (o.SummarizeInsurancePayments) out.PrintSection(QStringLiteral("[INSURANCEPAYMENTTOTALS"));
    }
    // The split is finished again, so the responsibility sections use the lines of the printing
    // pass.
    SetSplit();
    if (o.Responsibility) {
        if (!summarize) out.PrintSection(QStringLiteral("[SUBTOTALHEADING"));
        out.PrintSection(QStringLiteral("[INSURANCERESPONSIBILITY"));
    }
    if (ledger) {
        // A ledger's total moves to a new page when under one inch remains, except in a text file.
        if (out.pointsLeft() < 72 && !out.textFile()) out.PageBreak();
        out.PrintSection(o.Ledger == LedgerShow::LedgerOnly ? QStringLiteral("[LEDGERTOTAL")
                                                            : QStringLiteral("[AGINGTOTAL"));
    } else {
        out.PrintSection(QStringLiteral("[STATEMENTTOTAL"));
    }
    if (m_allSettled) out.PrintSection(QStringLiteral("[INSURANCEPAID"));
    if (m_appts) {
        if (db::Status s = printAppointments(); !s.ok()) return s;
    }
    if (!ledger) out.PrintSection(QStringLiteral("[MESSAGES"));
    out.detailAccountDone();
    return {};
}

db::Status StatementRun::printAppointments() {
    const bool family = m_settings.Options.CombineFamily;
    const QString code = family ? m_apptClient : m_apptPatient;
    // An account with no remembered code prints no appointments.
    if (code.isEmpty()) return {};
    const std::string padded = PaddedField(*m_appts, family ? "CLIENT" : "PATIENT", code.toStdString());
    // Only appointments from tomorrow on are listed: the range runs from the code followed by
    // tomorrow's date key to the code followed by "99991231".
    const QDate tomorrow = m_settings.Now.date().addDays(1);
    if (db::Status s = m_appts->setRange(db::IndexKey::text(padded + DateKey(tomorrow)),
                                         db::IndexKey::text(padded + "99991231"));
        !s.ok())
        return s;
    if (!m_appts->eof() && !m_appts->isEmpty()) {
        m_out->PrintSection(QStringLiteral("[APPOINTMENTHEADING"));
        while (!m_appts->eof()) {
            // Patient and procedure are found for each appointment so the detail section prints
            // its names.
            db::Status s = m_clients.findPatient(family ? TrimmedField(*m_appts, "PATIENT") : m_apptPatient);
            if (s.ok()) s = m_clients.findCode(TrimmedField(*m_appts, "PROCEDURE"));
            if (!s.ok()) return s;
            m_out->PrintSection(QStringLiteral("[APPOINTMENTDETAIL"));
            if (db::Status s = m_appts->next(); !s.ok()) return s;
        }
    }
    // The range is cleared so the cursor is unfiltered for the next account.
    return m_appts->clearRange();
}

db::Status StatementRun::logBill() {
    db::Cursor& line = m_clients.line();
    const db::Result<double> number = line.number("INVOICE");
    if (!number) return number.status();
    const double invoice = *number;
    // Each invoice is queued at most once per run.
    for (const LogRow& row : m_logRows)
        if (row.invoice == invoice) return {};
    const QDate today = m_settings.Now.date();
    // The log key is the invoice right-aligned in ten characters followed by today's date key:
    // invoice 123 gives seven blanks, "123", then the eight-digit date.
    const std::string key = QStringLiteral("%1").arg(qint64(invoice), 10).toStdString() + DateKey(today);
    auto found = m_log->seek(db::IndexKey::text(key));
    if (!found) return found.status();
    // An invoice already logged today is not logged again.
    if (*found) return {};
    db::Cursor& account = m_clients.account();
    const QString desc = TrimmedField(account, "FIRSTNAME") + QLatin1Char(' ') + TrimmedField(account, "LASTNAME");
    m_logRows.push_back({invoice, desc.toStdString(), line.asString("PATIENT")});
    return {};
}

db::Status StatementRun::writeBillingLog() {
    // Nothing is written for ledgers, previews, or runs that queued no invoice.
    if (!m_log || m_logRows.empty()) return {};
    const int32_t today = int32_t(m_settings.Now.date().toJulianDay());
    WholePost post;
    // All rows are gathered into one WholePost and stored together by the single post at the end.
    for (const LogRow& row : m_logRows) {
        db::Status s = post.append(*m_log, [&](db::Cursor& log) {
            db::Status set = log.setNumber("INVOICE", row.invoice);
            if (set) set = log.setDate("DATE", today);
            if (set) set = log.setString("DESC", row.desc);
            if (set) set = log.setString("BILL_CODE", row.patient);
            if (set) set = log.setString("BILL_TYPE", "0");
            if (set) set = log.setString("METHOD", kStatementLogMethod.toStdString());
            return set;
        });
        if (!s) return s;
    }
    m_logRows.clear();
    return post.post();
}

}  // namespace tolvenix
