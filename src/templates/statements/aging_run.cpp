/*
 * Walks the bills in their aging-index order and prints the aging report from them. For each bill,
 * run finds the client, patient and insurer rows and filters the bill with IsAgingInvoiceOK. It
 * opens a new group when the group key changes, and ageBill sorts the bill's lines into five
 * buckets. These buckets are added to the bill, group and report totals. The found flags set for
 * each bill let file tell the template which rows are positioned on the current bill. A seek or
 * read failure ends the whole run with its status instead of skipping the bill.
 */
#include "templates/statements/aging_run.h"

#include <QFile>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/money_field.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

// Whether a date lies within a typed range (a null end is open; a missing date is outside a
// range with a lower end).
bool InDates(const QDate& date, const QDate& from, const QDate& to) {
    // For example, with From set to 1 Mar and no To, a date of 5 Mar passes and a null date fails.
    // With both ends null, every date passes, including a null one.
    if (from.isValid() && (!date.isValid() || date < from)) return false;
    if (to.isValid() && (!date.isValid() || date > to)) return false;
    return true;
}

// Whether the insurer a bill is aged against (its number "1" to "3") accepted assignment.
bool AcceptsAssignment(db::Cursor& bill) {
    const QString n = TrimmedField(bill, "AGING_INS");
    // A number outside 1 to 3 is never looked up, so no INS field name is built from it.
    if (n != QLatin1String("1") && n != QLatin1String("2") && n != QLatin1String("3")) return false;
    return bill.asBool(QStringLiteral("INS%1_ASSGN").arg(n).toStdString());
}

}  // namespace

AgingRun::AgingRun(TFileForm& files, AgingSettings settings)
    : m_files(files), m_settings(std::move(settings)) {}

AgingRun::~AgingRun() = default;

bool AgingRun::insurance() const { return m_settings.Options.Report == AgingReport::Insurance; }

TemplateFile AgingRun::file(const QString& name) {
    // Before the first bill, m_client is null, so the patients cursor stands in. The second value
    // is true when the row was not found for this bill, and then the template prints nothing from
    // it.
    if (name == QLatin1String("CLIENT")) return {m_client ? m_client : m_patients.get(), !m_clientFound};
    if (name == QLatin1String("BILL")) return {m_bills.get(), false};
    if (name == QLatin1String("DETAIL")) return {m_lines.get(), !m_lineFound};
    if (name == QLatin1String("PATIENT")) return {m_files.Patient.get(), !m_patientFound};
    // Insurance aging moves the address book to the bill's insurer; nothing else moves it.
    if (name.startsWith(QLatin1String("ADDRESS")) || name == QLatin1String("PRIMARY") ||
        name == QLatin1String("SECONDARY") || name == QLatin1String("TERTIARY"))
        return {m_files.Contact.get(), !(name.startsWith(QLatin1String("ADDRESS")) && m_insurerFound)};
    // Files of statements the report does not position print nothing.
    if (name == QLatin1String("EMPLOYEE")) return {m_files.Employee.get(), true};
    if (name == QLatin1String("CODE") || name == QLatin1String("BILLINGCODE")) return {m_files.Code.get(), true};
    // Any other name gets an empty TemplateFile.
    return {};
}

// Null unless this bill's patient was found, so no picture comes from a row left over from an
// earlier bill.
db::Cursor* AgingRun::picturePatient() { return m_patientFound ? m_files.Patient.get() : nullptr; }

db::Status AgingRun::open() {
    // These five cursors belong to the run, so the indexes and ranges set below leave the data
    // module's cursors alone.
    for (auto [slot, table] : {std::pair{&m_bills, TableNo::Invoice}, std::pair{&m_lines, TableNo::Tran},
                               std::pair{&m_contacts, TableNo::Contact}, std::pair{&m_patients, TableNo::Patient},
                               std::pair{&m_codes, TableNo::Code}}) {
        auto opened = OpenShared(m_files, table);
        if (!opened) return opened.status();
        *slot = std::move(*opened);
    }
    for (db::Cursor* c : {m_contacts.get(), m_patients.get(), m_codes.get()})
        if (db::Status s = c->setIndex("CODE"); !s.ok()) return s;
    if (db::Status s = m_lines->setIndex("INVOICE"); !s.ok()) return s;
    if (db::Status s = m_bills->setIndex("AGING"); !s.ok()) return s;
    // Insurance aging reads the bills aged against an insurer; patient aging those aged against
    // the responsible party, or every bill when aging is tied to assignment.
    const char* type = insurance() ? "I" : m_settings.Options.TiedToAssignment ? nullptr : "P";
    if (type) return m_bills->setRange(db::IndexKey::text(type), db::IndexKey::text(type));
    return m_bills->first();
}

db::Status AgingRun::findClient() {
    db::Cursor& bill = *m_bills;
    // A CLIENTTYPE of G looks the client up among the contacts. Any other type looks it up among
    // the patients.
    const bool guarantor = TrimmedField(bill, "CLIENTTYPE").toUpper() == QLatin1String("G");
    m_client = guarantor ? m_contacts.get() : m_patients.get();
    // A row that could not be read fails the run rather than age the bill as no one's.
    auto client = SeekKey(*m_client, "CODE", TextKey(TrimmedField(bill, "CLIENT")));
    if (!client) return client.status();
    m_clientFound = *client;
    if (insurance()) {
        // The insurer is found in the data module's contact cursor, which is the cursor the
        // ADDRESS names print from.
        auto insurer = SeekKey(*m_files.Contact, "CODE", TextKey(TrimmedField(bill, "AGING_CODE")));
        if (!insurer) return insurer.status();
        m_insurerFound = *insurer;
    }
    auto patient = SeekKey(*m_files.Patient, "CODE", TextKey(TrimmedField(bill, "AGING_SUB")));
    if (!patient) return patient.status();
    m_patientFound = *patient;
    return {};
}

db::Status AgingRun::firstLine(int invoice) {
    // The INVOICE key is the bill number right-aligned in ten characters. For example, 42 becomes
    // eight blanks followed by 42.
    const std::string key = QStringLiteral("%1").arg(invoice, 10).toStdString();
    db::Status s = m_lines->setRange(db::IndexKey::text(key), db::IndexKey::text(key));
    // When setRange fails, no line counts as found, and its status is also returned.
    m_lineFound = s.ok() && !m_lines->eof() && !m_lines->isEmpty();
    return s;
}

bool AgingRun::IsAgingTranOK() {
    return InDates(DateOf(*m_lines, "DATE"), m_settings.ServiceFrom, m_settings.ServiceTo);
}

db::Result<bool> AgingRun::IsAgingInvoiceOK() {
    db::Cursor& bill = *m_bills;
    const AgingOptions& o = m_settings.Options;
    // Damage is never a paid bill, a zero balance or bill 0.
    double stored[2] = {};
    // stored[0] receives BALANCE and stored[1] receives INVOICE, in the order the names are
    // listed.
    if (db::Status s = ReadNumbers(bill, {"BALANCE", "INVOICE"}, stored); !s) return s;
    if (IsZeroMoney(stored[0])) return false;
    // A patient who is not on file reads as blank values.
    const auto patientText = [this](const char* field) {
        return m_patientFound ? TrimmedField(*m_files.Patient, field) : QString();
    };
    const db::Result<double> patientBalance =
        m_patientFound ? m_files.Patient->number("BALANCE") : 0.0;
    if (!patientBalance) return patientBalance.status();
    if (*patientBalance < m_settings.MinBalance) return false;
    if (!insurance()) {
        // Patient aging leaves out bills that are aged against an insurer who accepted assignment.
        if (TrimmedField(bill, "AGING_TYPE").toUpper() == QLatin1String("I") && AcceptsAssignment(bill))
            return false;
    } else {
        const QString n = TrimmedField(bill, "AGING_INS");
        // PrimaryOnly to TertiaryOnly have the values 1 to 3, which match AGING_INS. For example,
        // SecondaryOnly keeps only bills whose AGING_INS is "2".
        if (o.Insurance != AgingInsurance::CurrentPending && n != QString::number(int(o.Insurance))) return false;
        if (o.TiedToAssignment && !AcceptsAssignment(bill)) return false;
    }
    // The client range is tested against AGING_CODE. Patient fields read blank for a missing
    // patient, so they fail any range that has a lower end.
    if (!InRange(TrimmedField(bill, "AGING_CODE"), o.Clients) || !InRange(patientText("CODE"), o.Patients) ||
        !InRange(TrimmedField(bill, "EMPLOYEE"), o.Providers) || !InRange(patientText("TYPE1"), o.Type1) ||
        !InRange(patientText("TYPE2"), o.Type2))
        return false;
    const double invoice = stored[1];
    // A bound of 0 is open. For example, with BillFrom at 100 and BillTo at 0, bills numbered 100
    // and up are kept.
    if ((m_settings.BillFrom > 0 && invoice < m_settings.BillFrom) ||
        (m_settings.BillTo > 0 && invoice > m_settings.BillTo))
        return false;
    if (!InDates(DateOf(bill, "DATE"), m_settings.BillDateFrom, m_settings.BillDateTo)) return false;

    // The bill needs a line in the service dates.
    if (db::Status s = firstLine(int(invoice)); !s.ok()) return s;
    bool any = false;
    // The loop stops at the first line inside the service dates, but it has already moved past
    // that line by then.
    while (!any && !m_lines->eof()) {
        any = IsAgingTranOK();
        if (db::Status s = m_lines->next(); !s.ok()) return s;
    }
    // The range is set again, so ageBill and the template's DETAIL file start from the bill's
    // first line.
    if (db::Status s = firstLine(int(invoice)); !s.ok()) return s;
    return any;
}

// Expects m_lines on the bill's first line, where IsAgingInvoiceOK leaves it. Lines outside the
// service dates add nothing and are not aged.
db::Result<AgingBuckets> AgingRun::ageBill() {
    db::Cursor& bill = *m_bills;
    const db::Result<double> number = bill.number("INVOICE");
    if (!number) return number.status();
    const int invoice = int(*number);
    std::vector<AgingLine> lines;
    for (db::Cursor& line = *m_lines; !line.eof(); ) {
        if (IsAgingTranOK()) {
            AgingLine a;
            const db::Result<double> extended = line.number("EXTENDED");
            if (!extended) return extended.status();  // damage, never 0 in the aging
            a.Extended = *extended;
            auto code = SeekKey(*m_codes, "CODE", TextKey(TrimmedField(line, "CODE")));
            if (!code) return code.status();
            // A line whose code is not on file has a blank type, and is therefore aged as a charge
            // unless IsPaymentType accepts a blank type.
            const QString type = *code ? TrimmedField(*m_codes, "CODE_TYPE").toUpper() : QString();
            a.Payment = IsPaymentType(type.toStdString());
            // Payments add only to the payment totals and get no aging date here. Charges take the
            // date that the From option selects.
            if (a.Payment) {
                m_totals.Payments += a.Extended;
                m_totals.ReportPayments += a.Extended;
            } else {
                m_totals.Charges += a.Extended;
                m_totals.ReportCharges += a.Extended;
                switch (m_settings.Options.From) {
                case AgingDateFrom::BillDate: a.AgingDate = DateOf(bill, "DATE"); break;
                case AgingDateFrom::ServiceDate: a.AgingDate = DateOf(line, "DATE"); break;
                case AgingDateFrom::ItemAgingDate: a.AgingDate = DateOf(line, "AGE_DATE"); break;
                }
            }
            lines.push_back(a);
        }
        if (db::Status s = line.next(); !s.ok()) return s;
    }
    // The bill's totals line may show its first line.
    if (db::Status s = firstLine(invoice); !s.ok()) return s;
    // The buckets that come back are five amounts, which run adds to the group and report totals.
    return AgeBill(m_settings.Effective, lines);
}

void AgingRun::closeGroup() {
    // ReportTotalsOnly prints no group section. Only the report totals print, at the end.
    switch (m_settings.Options.Include) {
    case AgingInclude::EachBill: m_out->PrintSection(QStringLiteral("[CLIENTTOTALS")); break;
    case AgingInclude::GroupTotals: m_out->PrintSection(QStringLiteral("[CLIENTSUMMARY")); break;
    case AgingInclude::ReportTotalsOnly: break;
    }
}

void AgingRun::openGroup() {
    const bool headings = m_settings.Options.Include != AgingInclude::ReportTotalsOnly;
    // Every group after the first closes the previous one and resets the group figures. The report
    // totals keep running across groups.
    if (m_anyGroup) {
        closeGroup();
        m_totals.ClientAging = {};
        m_totals.Charges = m_totals.Payments = 0;
        // A group heading is not left alone at the foot of a page.
        if (headings && m_out->pointsLeft() < 2 * m_headingHeight) m_out->PageBreak();
        if (headings) m_out->PrintSection(QStringLiteral("[CLIENTHEADINGS"));
        return;
    }
    if (!headings) return;
    const double before = m_out->pointsLeft();
    m_out->PrintSection(QStringLiteral("[CLIENTHEADINGS"));
    // Only the first heading is measured, by the space it used on the page. This height is what
    // the page-break test uses for later groups.
    m_headingHeight = std::max(0.0, before - m_out->pointsLeft());
}

db::Status AgingRun::run(StatementOutput& out) {
    m_out = &out;
    // Every field the walk depends on is reset here, before the cursors are opened.
    m_totals = {};
    m_group.clear();
    m_anyGroup = false;
    m_headingHeight = 0;
    if (db::Status s = open(); !s.ok()) return s;
    while (!m_bills->eof() && !m_bills->isEmpty()) {
        // The callback is checked before each bill. A cancelled run still closes its open group
        // and prints the report totals for the bills already done.
        if (Cancelled && Cancelled()) {
            m_cancelled = true;
            break;
        }
        if (db::Status s = findClient(); !s.ok()) return s;
        auto accepted = IsAgingInvoiceOK();
        if (!accepted) return accepted.status();
        if (*accepted) {
            // Insurance aging groups by insurer code and patient aging by the bill's patient. Only
            // a change from the previous bill's key opens a group, so a key that comes back later
            // in the aging order starts a new group.
            const QString key = TrimmedField(*m_bills, insurance() ? "AGING_CODE" : "AGING_SUB");
            if (!m_anyGroup || key != m_group) {
                openGroup();
                m_anyGroup = true;
                m_group = key;
            }
            auto buckets = ageBill();
            if (!buckets) return buckets.status();
            // Aging holds the current bill's buckets for the [BILLTOTALS section, while the group
            // and report buckets add up across bills.
            m_totals.Aging = *buckets;
            for (size_t b = 0; b < 5; ++b) {
                m_totals.ClientAging[b] += (*buckets)[b];
                m_totals.ReportAging[b] += (*buckets)[b];
            }
            if (m_settings.Options.Include == AgingInclude::EachBill)
                out.PrintSection(QStringLiteral("[BILLTOTALS"));
        }
        // Bills that fail the filter print nothing, and the walk moves on.
        if (db::Status s = m_bills->next(); !s.ok()) return s;
    }
    if (m_anyGroup) closeGroup();
    // The report totals print even when no bill was accepted.
    out.PrintSection(QStringLiteral("[REPORTTOTALS"));
    if (m_cancelled) out.printCancelled();
    return {};
}

}  // namespace tolvenix
