/*
 * Holds shared helpers for statement runs (a range test, opening shared tables, reading fields)
 * and StatementClients, which walks the accounts a statement run prints and the lines of each
 * account. GetFirstClient opens the tables and up to two account walks: the patients always, and
 * the guarantor contacts when families are combined. chooseAccount then takes the walk whose
 * current row sorts first and finds that account's responsible party. For each account,
 * SetTranFilter ranges the lines to one client code, nextLine steps through them, and IsTranOK
 * decides whether each line is taken. As it goes, IsTranOK positions the data module's patient and
 * code cursors and the run's bill cursor. GetNextClient advances the walk that was just used and
 * chooses again.
 */
#include "templates/statements/statement_clients.h"

#include <QFile>
#include <cmath>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/running_totals.h"
#include "core/text/money.h"

namespace tolvenix {

namespace {

QString Upper(const QString& text) { return text.trimmed().toUpper(); }

// This is the index tag for each sort order. Code, and any value not listed, falls through to
// CODE.
const char* SortTag(StatementSort sort) {
    switch (sort) {
    case StatementSort::Zip: return "ZIP";
    case StatementSort::Name: return "NAME";
    case StatementSort::Code: break;
    }
    return "CODE";
}

}  // namespace

// The comparison is by text and ignores case, and blank ends are open. For example, with From "b"
// and To "d", "Carter" passes, "Evans" fails, and "d2" fails because it sorts after "D".
bool InRange(const QString& value, const TextRange& range) {
    const QString v = Upper(value);
    if (!range.From.trimmed().isEmpty() && v < Upper(range.From)) return false;
    if (!range.To.trimmed().isEmpty() && v > Upper(range.To)) return false;
    return true;
}

db::Result<std::unique_ptr<db::Cursor>> OpenShared(TFileForm& files, int table) {
    return db::Cursor::open(QFile::encodeName(files.tableFile(table)).toStdString(),
                            db::AccessMode::Shared);
}

// A stored day of 0 reads as a null date. Any other value is taken as a Julian day number.
QDate DateOf(db::Cursor& cursor, const char* field) {
    const int32_t day = cursor.asDate(field);
    return day ? QDate::fromJulianDay(day) : QDate();
}

QString TrimmedField(db::Cursor& cursor, const char* field) {
    return QString::fromStdString(cursor.asString(field)).trimmed();
}

StatementClients::StatementClients(TFileForm& files, const StatementSettings& settings)
    : m_files(files), m_settings(settings), m_sort(settings.Options.Sort) {}

StatementClients::~StatementClients() = default;

// A patient range takes precedence over a guarantor range. Either one moves the walk off the
// chosen sort index, which is why GetFirstClient switches m_sort to Code.
db::Status StatementClients::openAccounts(AccountWalk& walk, int table, bool patients) {
    auto opened = OpenShared(m_files, table);
    if (!opened) return opened.status();
    walk.cursor = std::move(*opened);
    const StatementOptions& o = m_settings.Options;
    QString low;
    const char* tag = SortTag(m_settings.Options.Sort);
    if (patients && !o.Patients.empty()) {
        walk.sameEnds = Upper(o.Patients.From) == Upper(o.Patients.To);
        tag = "CODE";
        low = Upper(o.Patients.From);
        walk.upper = Upper(o.Patients.To);
    } else if (!o.Guarantors.empty()) {
        // In a guarantor range, the patient walk uses the CLIENT index, so it covers the patients
        // whose responsible party falls in that range.
        tag = patients ? "CLIENT" : "CODE";
        walk.rangeByClient = patients;
        low = Upper(o.Guarantors.From);
        walk.upper = Upper(o.Guarantors.To);
    }
    walk.selfOnly = patients && o.CombineFamily;
    if (db::Status s = walk.cursor->setIndex(tag); !s.ok()) return s;
    // With a lower bound, the walk starts at that bound. The upper end is enforced by beyondRange,
    // not by the range.
    db::Status s = low.isEmpty() ? walk.cursor->first()
                                 : walk.cursor->setRange(db::IndexKey::text(low.toStdString()),
                                                         db::IndexKey::text(""));
    if (!s.ok()) return s;
    walk.ended = false;
    return settle(walk);
}

// Ends a walk once the indexed code sorts past the typed upper end. For example, with an upper end
// of "M", the walk stops at "MA".
bool StatementClients::beyondRange(AccountWalk& walk) {
    if (walk.upper.isEmpty()) return false;
    return Upper(TrimmedField(*walk.cursor, walk.rangeByClient ? "CLIENT" : "CODE")) > walk.upper;
}

bool StatementClients::accepts(AccountWalk& walk) {
    db::Cursor& row = *walk.cursor;
    const StatementOptions& o = m_settings.Options;
    // The guarantor walk, and a patient walk ranged by client, use the guarantor range; other
    // walks use the patient range. Only the lower end is tested here, because beyondRange handles
    // the upper end.
    const TextRange& codes = walk.rangeByClient || &walk == &m_guarantors ? o.Guarantors : o.Patients;
    if (!InRange(TrimmedField(row, walk.rangeByClient ? "CLIENT" : "CODE"), TextRange{codes.From, {}}))
        return false;
    // When the patient range has equal ends, every row at that code is taken, whatever its name,
    // zip or type.
    if (walk.sameEnds) return true;
    // When families are combined, the patient walk keeps only rows of client type S.
    if (walk.selfOnly && Upper(TrimmedField(row, "CLIENTTYPE")) != QLatin1String("S")) return false;
    return InRange(TrimmedField(row, "LASTNAME"), o.LastNames) && InRange(TrimmedField(row, "ZIP"), o.Zips);
}

// Leaves the walk on the first accepted row at or after the cursor. It marks the walk ended at end
// of file or once the walk passes the upper bound.
db::Status StatementClients::settle(AccountWalk& walk) {
    while (!walk.cursor->eof()) {
        if (beyondRange(walk)) break;
        if (accepts(walk)) return {};
        if (db::Status s = walk.cursor->next(); !s.ok()) return s;
    }
    walk.ended = true;
    return {};
}

db::Status StatementClients::GetFirstClient() {
    const bool estimates = m_settings.Options.Estimates;
    for (auto [slot, table] : {std::pair{&m_guarContact, TableNo::Contact},
                               std::pair{&m_guarPatient, TableNo::Patient},
                               std::pair{&m_bills, estimates ? TableNo::Estimate : TableNo::Invoice},
                               std::pair{&m_lines, estimates ? TableNo::EstimateDetail : TableNo::Tran}}) {
        auto opened = OpenShared(m_files, table);
        if (!opened) return opened.status();
        *slot = std::move(*opened);
    }
    for (db::Cursor* c : {m_guarContact.get(), m_guarPatient.get()})
        if (db::Status s = c->setIndex("CODE"); !s.ok()) return s;
    if (db::Status s = m_bills->setIndex("INVOICE"); !s.ok()) return s;
    const bool byPatient = m_settings.Options.Subtotals == SubtotalChoice::ByPatient;
    if (db::Status s = m_lines->setIndex(byPatient ? "CLIENT2" : "CLIENT1"); !s.ok()) return s;

    const StatementOptions& o = m_settings.Options;
    // A code range forces code order, so that the sortKey comparison in chooseAccount follows the
    // CODE index the walks are read in.
    if (!o.Guarantors.empty() || !o.Patients.empty()) m_sort = StatementSort::Code;
    if (o.CombineFamily) {
        if (db::Status s = openAccounts(m_guarantors, TableNo::Contact, false); !s.ok()) return s;
    }
    if (db::Status s = openAccounts(m_patients, TableNo::Patient, true); !s.ok()) return s;
    return chooseAccount();
}

db::Status StatementClients::GetNextClient() {
    // Only the walk whose row was just used advances. The other walk keeps its row for the next
    // comparison.
    if (!m_current || m_current->ended) return {};
    if (db::Status s = m_current->cursor->next(); !s.ok()) return s;
    if (db::Status s = settle(*m_current); !s.ok()) return s;
    return chooseAccount();
}

bool StatementClients::atEnd() const {
    // The guarantor walk counts only when families are combined; otherwise it is never opened.
    return m_patients.ended && (!m_settings.Options.CombineFamily || m_guarantors.ended);
}

db::Cursor& StatementClients::account() { return *m_current->cursor; }

db::Cursor* StatementClients::accountPatient() {
    // Null when the account comes from the guarantor walk or when the patient walk has ended.
    return m_current == &m_patients && !m_patients.ended ? m_patients.cursor.get() : nullptr;
}

QString StatementClients::sortKey(db::Cursor& row) const {
    switch (m_sort) {
    case StatementSort::Zip: return Upper(TrimmedField(row, "ZIP"));
    case StatementSort::Name:
        // Each name is padded or cut to 20 characters, so last names compare before first names.
        // For example, "Li, Ann" sorts before "Lind, Al".
        return (TrimmedField(row, "LASTNAME").leftJustified(20, ' ', true) +
                TrimmedField(row, "FIRSTNAME").leftJustified(20, ' ', true))
            .toUpper();
    case StatementSort::Code: break;
    }
    return Upper(TrimmedField(row, "CODE"));
}

db::Status StatementClients::chooseAccount() {
    m_current = &m_patients;
    if (m_settings.Options.CombineFamily) {
        // Ties go to the guarantor, so a guarantor and a patient with the same key print guarantor
        // first. Once the patient walk ends, only guarantors remain.
        if (m_patients.ended)
            m_current = &m_guarantors;
        else if (!m_guarantors.ended &&
                 sortKey(*m_guarantors.cursor) <= sortKey(*m_patients.cursor))
            m_current = &m_guarantors;
    }
    m_client = m_current->cursor.get();
    // When the account is a guarantor, or its walk has ended, the account row itself stands as the
    // client.
    if (accountIsGuarantor() || m_current->ended) return {};
    db::Cursor& patient = *m_current->cursor;
    const QString type = Upper(TrimmedField(patient, "CLIENTTYPE"));
    // A CLIENTTYPE of G names a contact and P names another patient. Any other type leaves the
    // patient as its own client.
    db::Cursor* other = type == QLatin1String("G")   ? m_guarContact.get()
                        : type == QLatin1String("P") ? m_guarPatient.get()
                                                     : nullptr;
    if (!other) return {};
    // A responsible party that could not be read ends the run: the statement would go out
    // under the patient's own name and address.
    auto found = SeekKey(
        *other, "", db::IndexKey::text(PaddedField(*other, "CODE", patient.asString("CLIENT"))));
    if (!found) return found.status();
    // If the responsible party is not on file, the patient stays the client.
    if (*found) m_client = other;
    return {};
}

QString StatementClients::accountCode() {
    db::Cursor& row = account();
    if (accountIsGuarantor()) return TrimmedField(row, "CODE");
    const QString client = TrimmedField(row, "CLIENT");
    // Lines are filed under the responsible party's code. A patient with a blank CLIENT uses its
    // own CODE.
    return client.isEmpty() ? TrimmedField(row, "CODE") : client;
}

db::Status StatementClients::SetTranFilter() {
    // The previous account's range is cleared first. An account with no code then leaves
    // m_lineClient empty, so lineInRange is false and the account gets no lines.
    if (db::Status cleared = m_lines->clearRange(); !cleared) return cleared;
    m_lineClient = accountCode();
    if (m_lineClient.isEmpty()) return {};
    const std::string key = PaddedField(*m_lines, "CLIENT", m_lineClient.toStdString());
    if (db::Status s = m_lines->setRange(db::IndexKey::text(key), db::IndexKey::text(key)); !s.ok())
        return s;
    return skipOutsideBills();
}

db::Status StatementClients::skipOutsideBills() {
    // The bill-number bounds hide lines from the range, as a filter on the cursor would.
    while (lineInRange()) {
        const db::Result<double> number = m_lines->number("INVOICE");
        if (!number) return number.status();  // damage, never bill 0
        const double invoice = *number;
        // A bound of 0 or below is open. For example, with BillFrom at 50, lines of bills 1 to 49
        // are stepped over until the first line of a bill numbered 50 or above.
        if ((m_settings.BillFrom <= 0 || invoice >= m_settings.BillFrom) &&
            (m_settings.BillTo <= 0 || invoice <= m_settings.BillTo))
            return {};
        if (db::Status s = m_lines->next(); !s.ok()) return s;
    }
    return {};
}

bool StatementClients::lineInRange() {
    // The CLIENT comparison ends the account's lines at the first line that belongs to another
    // client.
    return !m_lineClient.isEmpty() && !m_lines->eof() && !m_lines->isEmpty() &&
           TrimmedField(*m_lines, "CLIENT") == m_lineClient;
}

db::Status StatementClients::nextLine() {
    if (db::Status s = m_lines->next(); !s.ok()) return s;
    return skipOutsideBills();
}

db::Status StatementClients::findPatient(const QString& code) {
    return findRow(*m_files.Patient, code, m_patientFound);
}

db::Status StatementClients::findCode(const QString& code) {
    return findRow(*m_files.Code, code, m_codeFound);
}

db::Status StatementClients::findRow(db::Cursor& cursor, const QString& code, bool& found) {
    auto row = SeekKey(cursor, "CODE", TextKey(code));
    // A failed seek sets the flag to not found and returns its status.
    found = row.ok() && *row;
    return row.status();
}

QString StatementClients::codeType() {
    return m_codeFound ? Upper(TrimmedField(*m_files.Code, "CODE_TYPE")) : QString();
}

db::Result<bool> StatementClients::IsTranOK() {
    db::Cursor& line = *m_lines;
    const StatementOptions& o = m_settings.Options;
    const bool ledger = m_settings.ledger();
    const QString patientCode = TrimmedField(line, "PATIENT");
    // Unless families are combined, only the lines of the account's own patient are taken.
    if (!o.CombineFamily && patientCode != TrimmedField(account(), "CODE")) return false;
    // Outside ledger mode, lines marked to bill insurance or never to bill are left out.
    if (!ledger && (line.asBool("BILL_INS") || line.asBool("BILL_NEVER"))) return false;
    const QDate date = DateOf(line, "DATE");
    if (m_settings.ServiceFrom.isValid() && (!date.isValid() || date < m_settings.ServiceFrom))
        return false;
    if (m_settings.ServiceTo.isValid() && (!date.isValid() || date > m_settings.ServiceTo)) return false;

    // A row that is missing reads as blank values, never as the row a cursor was left on.
    // A row that could not be read fails the run: the line is neither taken nor left out.
    auto patientRow = SeekKey(*m_files.Patient, "CODE", TextKey(patientCode));
    if (!patientRow) return patientRow.status();
    m_patientFound = *patientRow;
    const bool patient = m_patientFound;
    const auto patientText = [&](const char* field) {
        return patient ? TrimmedField(*m_files.Patient, field) : QString();
    };
    if (!InRange(patientText("TYPE1"), o.Type1) || !InRange(patientText("TYPE2"), o.Type2)) return false;
    // The patient range is tested against the line's patient, so a combined family prints only the
    // lines of patients in that range.
    if (!InRange(patientCode, o.Patients)) return false;

    auto codeRow = SeekKey(*m_files.Code, "CODE", TextKey(TrimmedField(line, "CODE")));
    if (!codeRow) return codeRow.status();
    m_codeFound = *codeRow;
    const QString type = codeType();
    const bool payment = IsPaymentType(type.toStdString());
    // Only type PP counts as a patient payment. Every other payment type counts as an insurance
    // payment.
    const bool patientPayment = payment && type == QLatin1String("PP");
    const bool insurancePayment = payment && !patientPayment;
    switch (o.Payments) {
    case PaymentChoice::All: break;
    case PaymentChoice::InsuranceOnly:
        if (patientPayment) return false;
        break;
    case PaymentChoice::PatientOnly:
        if (insurancePayment) return false;
        break;
    case PaymentChoice::None:
        if (payment) return false;
        break;
    }

    const db::Result<double> invoice = line.number("INVOICE");
    if (!invoice) return invoice.status();
    // The bill cursor uses its INVOICE index, so this seek finds the line's bill by its number.
    auto found = m_bills->seek(db::IndexKey::number(*invoice));
    if (!found) return found.status();
    m_billFound = *found;
    const QString provider = m_billFound ? TrimmedField(*m_bills, "EMPLOYEE") : QString();
    if (!InRange(provider, o.Providers)) return false;
    const db::Result<double> balance = m_billFound ? m_bills->number("BALANCE") : 0.0;
    if (!balance) return balance.status();  // damage, never a paid bill
    const bool paid = IsZeroMoney(*balance);
    // In ledger mode, a line whose bill is missing reads a balance of 0, so it counts as paid.
    if (ledger) return o.IncludePaidBills || !paid;
    // Statements take only lines of bills that are found and marked BILL_PAT.
    if (!m_billFound || !m_bills->asBool("BILL_PAT")) return false;
    switch (o.Paid) {
    case PaidBills::UnpaidOnly: return !paid;
    case PaidBills::UnpaidPlusCurrent: {
        if (!paid) return true;
        const QDate billDate = DateOf(*m_bills, "DATE");
        // A paid bill counts as current when its date at midnight is less than 30 days before Now.
        // For example, a bill 29 days old passes and one 31 days old fails.
        return billDate.isValid() &&
               QDateTime(billDate, QTime(0, 0)).secsTo(m_settings.Now) < 30LL * 24 * 3600;
    }
    case PaidBills::All: break;
    }
    return true;
}

}  // namespace tolvenix
