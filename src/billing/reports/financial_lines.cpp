/*
 * Reads the transaction line file for the financial reports: a date-ranged cursor walks the lines,
 * selected applies the range tests, TranOK the ones that need memos, bills or codes, and each line
 * taken goes to a callback. Lookups of bills, patients, employees and codes use their own
 * read-only cursors, all opened by Open before any walk. Bill, patient selection and patient label
 * answers are cached. The first failed read is kept in m_failure, or else in the code book, and
 * ForEach stops on it, so damage never passes for a missing or zero value.
 */
#include "billing/reports/financial_lines.h"

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/reports/report_writer.h"
#include "core/text/money.h"
#include "tolvenix/db/date.h"

namespace tolvenix {
namespace {

// The key text of a date on a DTOS() tag.
std::string DateKey(int32_t julian) {
    // The buffer holds exactly the eight key characters, so the string is built with an explicit
    // length.
    char key[8];
    db::julianToDbf(julian, key);
    return std::string(key, 8);
}

// A bound on a field as the line file's filter compared it: whole values, trailing blanks
// ignored, in the code page's order (codes are plain ASCII).
bool InStoredRange(const std::string& value, const CodeRange& range) {
    // An empty bound leaves that side open; the comparison is std::string byte order, so case
    // counts, unlike InCodeRange.
    if (!range.from.isEmpty() && value < range.from.toStdString()) return false;
    if (!range.to.isEmpty() && value > range.to.toStdString()) return false;
    return true;
}

// Opens the table's assigned file read-only and sets the tag; a failure from either comes back as
// the status.
db::Result<std::unique_ptr<db::Cursor>> OpenLedgerCursor(TFileForm& files, int table,
                                                         const char* tag) {
    auto c =
        db::Cursor::open(AssignTableFile(files, table).toStdString(), db::AccessMode::ReadOnly);
    if (!c.ok()) return c.status();
    if (db::Status s = (*c)->setIndex(tag); !s) return s;
    return std::move(*c);
}

}  // namespace

// Empty text when the line has no cursor or its memo cannot be read; a read failure is still
// recorded through failed.
QString FinancialLines::Notes(const TranLine& line) {
    if (!line.cursor) return {};
    auto text = line.cursor->memoText("NOTES");
    return failed(text.status()) ? QString() : QString::fromStdString(*text);
}

// Both sides are trimmed and compared without case: "abc" against a from bound of "ABC " is
// inside.
bool InCodeRange(const QString& value, const CodeRange& range) {
    const QString v = value.trimmed();
    if (!range.from.isEmpty() && v.compare(range.from.trimmed(), Qt::CaseInsensitive) < 0)
        return false;
    if (!range.to.isEmpty() && v.compare(range.to.trimmed(), Qt::CaseInsensitive) > 0) return false;
    return true;
}

FinancialLines::FinancialLines(TFileForm& files, const TranJournalOptions& options)
    : m_files(files), m_options(options) {}

FinancialLines::~FinancialLines() = default;

// Constructs the object, then opens every cursor; a cursor that fails to open returns its status
// and no object.
db::Result<std::unique_ptr<FinancialLines>> FinancialLines::Open(
    TFileForm& files, const TranJournalOptions& options) {
    std::unique_ptr<FinancialLines> lines(new FinancialLines(files, options));
    if (db::Status s = lines->openCursors(); !s) return s;
    return lines;
}

db::Status FinancialLines::openCursors() {
    struct Own {
        std::unique_ptr<db::Cursor>* cursor;
        int table;
        const char* tag;
    };
    std::unique_ptr<db::Cursor> codes;
    // The code file's cursor is opened with the others and then handed to the code book, which
    // owns it from then on.
    const Own own[] = {{&m_lines, TableNo::Tran, "DATE"},
                       {&m_items, TableNo::Tran, "ITEM"},
                       {&m_patients, TableNo::Patient, "CODE"},
                       {&m_bills, TableNo::Invoice, "INVOICE"},
                       {&m_employees, TableNo::Employee, "EMPLOYEE"},
                       {&codes, TableNo::Code, "CODE"}};
    for (const Own& o : own) {
        auto c = OpenLedgerCursor(m_files, o.table, o.tag);
        if (!c.ok()) return c.status();
        *o.cursor = std::move(*c);
    }
    m_codes = std::make_unique<CodeBook>(std::move(codes));
    db::Cursor& l = *m_lines;
    // Field positions are looked up once, so selected reads each line by index rather than by
    // name.
    m_f = {l.fieldIndex("CLIENT"), l.fieldIndex("PATIENT"),   l.fieldIndex("EMPLOYEE"),
           l.fieldIndex("CODE"),   l.fieldIndex("USER_CODE"), l.fieldIndex("INVOICE"),
           l.fieldIndex("ITEM"),   l.fieldIndex("DATE"),      l.fieldIndex("USER_DATE"),
           l.fieldIndex("UNITS"),  l.fieldIndex("EXTENDED")};
    // Every line of the last day is inside, whatever its responsible party: the high key is a
    // prefix bound.
    const DateRange& dates = m_options.serviceDates;
    // A zero service date leaves that side at a fixed bound key.
    return l.setRange(db::IndexKey::text(dates.from ? DateKey(dates.from) : std::string()),
                      db::IndexKey::text(dates.to ? DateKey(dates.to) : std::string("99991231")));
}

// Returns true when progress reports a cancel, false after the last line in range, and an error
// status when the cursor or any recorded read fails.
db::Result<bool> FinancialLines::ForEach(ReportRunProgress* progress, Tests tests,
                                         const std::function<void(const TranLine&)>& work) {
    db::Cursor& l = *m_lines;
    // Only the insurance payment analysis needs each taken line's bill looked up.
    const bool needBill = m_options.report == FinancialReport::InsurancePaymentAnalysis;
    db::Status walked;
    for (walked = l.first(); walked && !l.eof(); walked = l.next()) {
        if (progress && progress->Cancelled()) return true;
        TranLine line;
        line.cursor = &l;
        line.recno = l.recordNumber();
        const bool taken = selected(line) && (tests != Tests::TranOK || TranOK(line, needBill));
        if (taken) work(line);
        // Checked after every line, taken or not, so a failed read inside selected, TranOK or the
        // callback ends the walk.
        if (db::Status f = failure(); !f) return f;
    }
    if (!walked) return walked;
    return false;
}

// A failure recorded here wins over one kept by the code book.
db::Status FinancialLines::failure() const {
    if (!m_failure || !m_codes) return m_failure;
    return m_codes->failure();
}

// Answers whether a status is an error; the first error is kept and later ones do not replace it.
bool FinancialLines::failed(const db::Status& answer) {
    if (answer) return false;
    if (m_failure) m_failure = answer;
    return true;
}

// Fills line as it tests, stopping at the first test that fails; a false return leaves the line
// partly filled and unused.
bool FinancialLines::selected(TranLine& line) {
    db::Cursor& l = *m_lines;
    const TranJournalOptions& o = m_options;
    // An amount whose bytes are not a number is damage: the report stops on it, never sums 0.
    const db::Result<double> extended = l.number(m_f.extended);
    if (failed(extended.status())) return false;
    line.extended = *extended;
    // Charges only keeps EXTENDED above zero and payments and credits only below it; a zero amount
    // is dropped under both.
    if (o.include == IncludeLines::ChargesOnly && MoneySign(line.extended) <= 0) return false;
    if (o.include == IncludeLines::PaymentsAndCredits && MoneySign(line.extended) >= 0)
        return false;
    double numbers[3] = {};  // bill, item, units
    const auto read = [&](int field, double* out) {
        const db::Result<double> stored = l.number(field);
        if (stored) *out = *stored;
        return !failed(stored.status());
    };
    if (!read(m_f.invoice, &numbers[0]) || !read(m_f.item, &numbers[1]) ||
        !read(m_f.units, &numbers[2]))
        return false;
    // Bill and item numbers are cut to whole numbers; the optional bill number bounds are both
    // inclusive.
    line.invoice = (long long)numbers[0];
    if (o.billFrom && line.invoice < *o.billFrom) return false;
    if (o.billTo && line.invoice > *o.billTo) return false;
    line.client = l.asString(m_f.client);
    // The insurance payment analysis ignores the guarantor range.
    if (o.report != FinancialReport::InsurancePaymentAnalysis &&
        !InStoredRange(line.client, o.guarantors))
        return false;
    line.patient = l.asString(m_f.patient);
    if (!InStoredRange(line.patient, o.patients)) return false;
    line.employee = l.asString(m_f.employee);
    if (!InStoredRange(line.employee, o.providers)) return false;
    // The patient-file tests come after the line's own ranges, since they may need a seek.
    if (o.hasPatientFilter() && !patientSelected(line.patient)) return false;
    line.code = l.asString(m_f.code);
    line.userCode = l.asString(m_f.userCode);
    line.item = (long long)numbers[1];
    line.date = l.asDate(m_f.date);
    line.userDate = l.asDate(m_f.userDate);
    line.units = numbers[2];
    return true;
}

// Answers from the cache for a code seen before. An empty code or one not on file is not selected
// and that answer is cached; a failed seek returns false without caching.
bool FinancialLines::patientSelected(const std::string& code) {
    auto known = m_patientSelected.find(code);
    if (known != m_patientSelected.end()) return known->second;
    bool in = false;
    auto found =
        code.empty() ? db::Result<bool>(false) : m_patients->seek(db::IndexKey::text(code));
    if (failed(found.status())) return false;
    if (*found) {
        db::Cursor& p = *m_patients;
        in = InStoredRange(p.asString("TYPE1"), m_options.patientType1) &&
             InStoredRange(p.asString("TYPE2"), m_options.patientType2) &&
             InStoredRange(p.asString("FEE_CODE"), m_options.feeSchedules);
    }
    m_patientSelected.emplace(code, in);
    return in;
}

// Runs the tests that need the notes memo, the bill or the code file; line.bill is set only when a
// bill is needed.
bool FinancialLines::TranOK(TranLine& line, bool needBill) {
    const TranJournalOptions& o = m_options;
    if (!InCodeRange(QString::fromStdString(line.userCode), o.employees)) return false;
    if (!InCodeRange(QString::fromStdString(line.code), o.billingCodes)) return false;
    const QString notes = o.notes.trimmed().toUpper();
    if (!notes.isEmpty() && !Notes(line).trimmed().toUpper().contains(notes)) return false;
    if (o.entryDates.from && line.userDate < o.entryDates.from) return false;
    if (o.entryDates.to && line.userDate > o.entryDates.to) return false;
    if (needBill || o.billDates.active()) {
        line.bill = bill(line.invoice);
        if (o.billDates.active()) {
            // With bill dates active, a line whose bill is not on file is dropped; under needBill
            // alone it stays, with bill null.
            if (!line.bill) return false;
            if (o.billDates.from && line.bill->date < o.billDates.from) return false;
            if (o.billDates.to && line.bill->date > o.billDates.to) return false;
        }
    }
    if (o.glAccounts.active()) {
        const CodeInfo& code = m_codes->find(line.code);
        // A code not on file never matches an active G/L range.
        if (!code.found || !InCodeRange(code.gl, o.glAccounts)) return false;
    }
    return true;
}

// Keeps the last bill number asked for and its answer, so consecutive lines of one bill seek once;
// a bill not found stays null until the number changes.
const BillInfo* FinancialLines::bill(long long invoice) {
    if (invoice != m_billNumber) {
        m_billNumber = invoice;
        m_bill.reset();
        auto found = m_bills->seek(db::IndexKey::number(double(invoice)));
        if (!failed(found.status()) && *found) {
            db::Cursor& b = *m_bills;
            BillInfo info;
            info.date = b.asDate("DATE");
            for (int n = 0; n < 3; ++n) {
                const std::string prefix = "INS" + std::to_string(n + 1);
                info.insBill[n] = b.asBool(prefix + "_BILL");
                info.insPaid[n] = b.asBool(prefix + "_PAID");
            }
            info.ins1Code = QString::fromStdString(b.asString("INS1_CODE"));
            m_bill = info;
        }
    }
    return m_bill ? &*m_bill : nullptr;
}

// Sums BALANCE over patients whose BALANCE tag key is logical true, through a cursor of its own so
// the shared patient cursor is not moved.
db::Result<double> FinancialLines::ReceivableTotal() {
    auto patients = OpenLedgerCursor(m_files, TableNo::Patient, "BALANCE");
    if (!patients.ok()) return patients.status();
    db::Cursor& p = **patients;
    if (db::Status s = p.setRange(db::IndexKey::logical(true), db::IndexKey::logical(true)); !s)
        return s;
    double total = 0;
    const int balance = p.fieldIndex("BALANCE");
    db::Status walked;
    for (walked = p.first(); walked && !p.eof(); walked = p.next()) {
        const db::Result<double> amount = p.number(balance);
        if (!amount) return amount.status();  // damage, never 0 in the receivable
        total += *amount;
    }
    if (!walked) return walked;
    return total;
}

QString FinancialLines::PatientLabel(const std::string& code) {
    // Lines come by date and responsible party, so one patient's lines mostly follow each other.
    if (code == m_labelCode) return m_label;
    m_labelCode = code;
    m_label.clear();
    if (code.empty()) return m_label;
    auto found = m_patients->seek(db::IndexKey::text(code));
    if (failed(found.status()) || !*found) return m_label;
    db::Cursor& p = *m_patients;
    // The label is the stored code, a dash, then last and first names separated by a comma.
    m_label = QStringLiteral("%1 - %2").arg(QString::fromStdString(p.asString("CODE")),
                                            QString::fromStdString(p.asString("LASTNAME")) +
                                                QStringLiteral(", ") +
                                                QString::fromStdString(p.asString("FIRSTNAME")));
    return m_label;
}

// Not cached; an empty, missing or unreadable code gives found false.
FinancialLines::EmployeeName FinancialLines::Employee(const std::string& code) {
    EmployeeName name;
    if (code.empty()) return name;
    auto found = m_employees->seek(db::IndexKey::text(code));
    if (failed(found.status()) || !*found) return name;
    db::Cursor& e = *m_employees;
    name.found = true;
    name.first = QString::fromStdString(e.asString("FIRSTNAME"));
    name.middle = QString::fromStdString(e.asString("MIDDLE"));
    name.last = QString::fromStdString(e.asString("LASTNAME"));
    return name;
}

std::optional<std::pair<uint32_t, std::string>> FinancialLines::FirstLineOfItem(long long invoice,
                                                                                long long item) {
    // Each number is right-aligned in ten characters: bill 42, item 3 gives eight spaces and 42,
    // then nine spaces and 3.
    const std::string key = QStringLiteral("%1%2").arg(invoice, 10).arg(item, 10).toStdString();
    // A partial seek lands on the first line whose ITEM key begins with that text; its record
    // number and code are returned.
    auto found = m_items->seek(db::IndexKey::text(key), db::SeekMode::Partial);
    if (failed(found.status()) || !*found) return std::nullopt;
    return std::make_pair(m_items->recordNumber(), m_items->asString("CODE"));
}

}  // namespace tolvenix
