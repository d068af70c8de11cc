/*
 * Runs the claim loop over the bill table. open sets up eleven cursors, selectBills narrows the
 * bill cursor by index and key range, and run walks the bills while billOK, insuranceOK and lineOK
 * decide what gets claimed. For each insurer that is due, produce fills a ClaimContext from
 * look-ups and drives the sink through beginClaim, one serviceLine per written charge line, and
 * endClaim. A bill with more charge lines than MaxLines goes round again from the line where its
 * claim stopped. The first failed search is kept in m_failure by failed() and ends the run; bills
 * that got a claim are flagged.
 */
#include "templates/claims/claim_run.h"

#include <array>
#include <utility>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/data/invoice_status.h"
#include "core/data/row_text.h"
#include "templates/claims/claim_lookup.h"
#include "templates/claims/label_table.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

// A bound on a value: case-insensitive, or exact ordering for the patient types.
bool within(const QString& value, const ClaimBounds& bounds,
            Qt::CaseSensitivity cs = Qt::CaseInsensitive) {
    // Each side is trimmed, and an empty side sets no bound. With From "B" and To "D", the value
    // "c" passes case-insensitively. Case-sensitively it fails, because 'c' sorts after 'D'.
    const QString from = bounds.From.trimmed(), to = bounds.To.trimmed();
    if (!from.isEmpty() && QString::compare(value, from, cs) < 0) return false;
    if (!to.isEmpty() && QString::compare(value, to, cs) > 0) return false;
    return true;
}

// The buffer holds exactly the 8 bytes of the date text with no terminator, so the string is built
// with an explicit length.
std::string dtos(int32_t julian) {
    char out[8];
    db::julianToDbf(julian, out);
    return std::string(out, 8);
}

}  // namespace

ClaimRun::ClaimRun(TFileForm& files, ClaimRunOptions options)
    : m_files(files), m_options(std::move(options)) {
    // A value below 1 falls back to 15. An electronic dental run always takes 99, whatever was
    // asked.
    if (m_options.MaxLines < 1) m_options.MaxLines = kDefaultClaimLines;
    if (m_options.Type == ClaimType::DentalElectronic) m_options.MaxLines = kElectronicClaimLines;
}

ClaimRun::~ClaimRun() = default;

db::Status ClaimRun::open() {
    const bool estimates = m_options.Estimates;
    struct Slot {
        std::unique_ptr<db::Cursor>* cursor;
        int table;
        const char* tag;
    };
    // Estimates read the estimate tables instead of invoices and transactions. Each look-up gets
    // its own cursor, because ClaimContext keeps pointers to several rows at once, such as both
    // insurer contacts and both insureds.
    const std::array<Slot, 11> tables = {{
        {&m_bill, estimates ? TableNo::Estimate : TableNo::Invoice, "INVOICE"},
        {&m_line, estimates ? TableNo::EstimateDetail : TableNo::Tran, "INVOICE"},
        {&m_code, TableNo::Code, "CODE"},
        {&m_patient, TableNo::Patient, "CODE"},
        {&m_primary, TableNo::Contact, "CODE"},
        {&m_secondary, TableNo::Contact, "CODE"},
        {&m_contact1, TableNo::Contact, "CODE"},
        {&m_contact2, TableNo::Contact, "CODE"},
        {&m_patient1, TableNo::Patient, "CODE"},
        {&m_patient2, TableNo::Patient, "CODE"},
        {&m_insurerType, TableNo::Contact, "CODE"},
    }};
    for (const Slot& slot : tables) {
        // The first cursor that cannot be opened ends open with its status. Cursors opened before
        // it stay in their members.
        auto c = OpenClaimCursor(m_files, slot.table, slot.tag);
        if (!c.ok()) return c.status();
        *slot.cursor = std::move(*c);
    }
    return {};
}

db::Status ClaimRun::selectBills() {
    // The reprint modes walk the invoice-number index. An InvoiceTo of 0 becomes 999999999, so the
    // range has no top.
    if (m_options.Reprint != ClaimReprint::PendingOnly) {
        if (db::Status s = m_bill->setIndex("INVOICE"); !s) return s;
        const double to = m_options.InvoiceTo >= 1 ? m_options.InvoiceTo : 999999999.0;
        return m_bill->setRange(db::IndexKey::number(m_options.InvoiceFrom),
                                db::IndexKey::number(to));
    }
    // The date bounds of the pending tags are checked again by the bill test.
    const std::string from = m_options.DateFrom != 0 ? dtos(m_options.DateFrom) : std::string();
    // The pending keys are "Y" followed by the date text. DateFrom 0 leaves the lower key as "Y"
    // alone, and DateTo 0 makes the upper key "Y99991231".
    if (m_options.Insurance == 0) {
        if (db::Status s = m_bill->setIndex("PENDING"); !s) return s;
        const std::string to = m_options.DateTo != 0 ? dtos(m_options.DateTo) : "99991231";
        return m_bill->setRange(db::IndexKey::text("Y" + from), db::IndexKey::text("Y" + to));
    }
    // For a single insurer, such as Insurance 2, the tag is "PENDING2". Its range covers the keys
    // from "Y" to "Yzzz", and dates are left to billOK.
    const std::string tag = "PENDING" + std::to_string(m_options.Insurance);
    if (db::Status s = m_bill->setIndex(tag); !s) return s;
    return m_bill->setRange(db::IndexKey::text("Y"), db::IndexKey::text("Yzzz"));
}

// Returns true when answer failed. Only the first failure is stored, because m_failure is
// overwritten only while it still holds success.
bool ClaimRun::failed(const db::Status& answer) {
    if (answer) return false;
    if (m_failure) m_failure = answer;
    return true;
}

db::Cursor* ClaimRun::seekCode(db::Cursor& table, const std::string& code) {
    auto row = SeekClaimRow(table, "CODE", QString::fromStdString(code));
    return failed(row.status()) ? nullptr : *row;
}

bool ClaimRun::billOK() {
    db::Cursor& bill = *m_bill;
    const int32_t date = bill.asDate("DATE");
    if (m_options.DateFrom != 0 && date < m_options.DateFrom) return false;
    if (m_options.DateTo != 0 && date > m_options.DateTo) return false;

    const ClaimBounds& g = m_options.Guarantors;
    // A guarantor bound applies only when one side is set, and then the bill's client must be of
    // type "G".
    if (!g.From.trimmed().isEmpty() || !g.To.trimmed().isEmpty()) {
        if (Text(bill, "CLIENTTYPE") != QLatin1String("G")) return false;
        if (!within(Text(bill, "CLIENT"), g)) return false;
    }
    if (!within(Text(bill, "PATIENT"), m_options.Patients)) return false;
    if (!within(Text(bill, "EMPLOYEE"), m_options.Providers)) return false;
    // An invoice number that cannot be read counts as a search failure, not as a bill outside the
    // range.
    const db::Result<double> invoice = bill.number("INVOICE");
    if (failed(invoice.status())) return false;
    if (m_options.InvoiceFrom >= 1 && *invoice < m_options.InvoiceFrom) return false;
    if (m_options.InvoiceTo >= 1 && *invoice > m_options.InvoiceTo) return false;

    db::Cursor* patient = seekCode(*m_patient, bill.asString("PATIENT"));
    // A patient that is not found gives empty types. An empty type fails any Types From bound such
    // as "A", because it sorts below it.
    const QString type1 = patient ? Text(*patient, "TYPE1") : QString();
    const QString type2 = patient ? Text(*patient, "TYPE2") : QString();
    if (!within(type1, m_options.Types1, Qt::CaseSensitive)) return false;
    if (!within(type2, m_options.Types2, Qt::CaseSensitive)) return false;

    // On a continuation the line cursor stays on the line where the previous claim stopped.
    // Otherwise the bill's lines start from the first one.
    if (!m_continuation) {
        if (failed(startLines())) return false;
    }
    m_continuation = false;
    // The scan also stops at the first failed search. billOK is true only at a passing "CH" line,
    // and the cursor is left there, so a bill with only payment lines gets no claim.
    for (; !m_line->eof() && m_failure; failed(m_line->next())) {
        if (lineOK() && m_codeType == QLatin1String("CH")) return true;
    }
    return false;
}

db::Status ClaimRun::startLines() {
    const db::Result<double> invoice = m_bill->number("INVOICE");
    if (!invoice) return invoice.status();
    // The invoice is right-aligned in 10 characters, so 1234 becomes "      1234". The upper key
    // adds "99991231", which takes in every line of that invoice whatever its date suffix.
    const QString key = QStringLiteral("%1").arg(qint64(*invoice), 10);
    if (db::Status s = m_line->setRange(db::IndexKey::text(key.toStdString()),
                                        db::IndexKey::text(key.toStdString() + "99991231"));
        !s)
        return s;
    return m_line->first();
}

bool ClaimRun::lineOK() {
    db::Cursor& line = *m_line;
    m_codeType.clear();
    // A line billed to the patient or never billed is never claimed. An unknown code leaves the
    // type empty, so lineOK returns false.
    if (line.asBool("BILL_PAT") || line.asBool("BILL_NEVER")) return false;
    if (db::Cursor* code = seekCode(*m_code, line.asString("CODE")))
        m_codeType = Text(*code, "CODE_TYPE");
    if (m_codeType == QLatin1String("CH")) return true;
    if (m_codeType == QLatin1String("PP")) return m_options.PatientPayments;
    if (m_codeType == QLatin1String("IP")) return m_options.InsurancePayments;
    return false;
}

bool ClaimRun::insuranceOK(int n) {
    db::Cursor& bill = *m_bill;
    // When the run names an insurer, every other insurer is skipped.
    if (m_options.Insurance != 0 && m_options.Insurance != n) return false;
    if (!bill.asBool(InsuranceField(n, "_BILL")) && !bill.asBool(InsuranceField(n, "_RESUB")))
        return false;
    // A status of "H" holds the insurer back even when it is due.
    if (Text(bill, InsuranceField(n, "_STAT")) == QLatin1String("H")) return false;
    const int32_t billed = bill.asDate(InsuranceField(n, "_DATE"));
    const bool resub = bill.asBool(InsuranceField(n, "_RESUB"));
    // In pending mode, an insurer already billed is skipped unless it is marked for resubmission.
    if (m_options.Reprint == ClaimReprint::PendingOnly && billed != 0 && !resub) return false;
    if (m_options.Reprint == ClaimReprint::AllUnpaid && bill.asBool(InsuranceField(n, "_PAID")))
        return false;
    if (m_options.Reprint != ClaimReprint::PendingOnly) {
        // A ReprintFrom bound also excludes insurers that were never billed, whose date is 0.
        if (m_options.ReprintFrom != 0 && (billed == 0 || billed < m_options.ReprintFrom))
            return false;
        if (m_options.ReprintTo != 0 && billed > m_options.ReprintTo) return false;
    }
    const QString code = Text(bill, InsuranceField(n, "_CODE"));
    if (!within(code, m_options.Insurers)) return false;
    const ClaimBounds& types = m_options.InsuranceTypes;
    if (!types.From.trimmed().isEmpty() || !types.To.trimmed().isEmpty()) {
        db::Cursor* insurer = seekCode(*m_insurerType, code.toStdString());
        if (!within(insurer ? Text(*insurer, "INS_TYPE") : QString(), types)) return false;
    }
    return true;
}

db::Cursor* ClaimRun::insured(int n, db::Cursor& contacts, db::Cursor& patients) {
    const std::string code = m_bill->asString(InsuranceField(n, "_GUAR"));
    // A _GTYPE of "G" means the insured is a guarantor in the contact table. Any other type is
    // looked up among the patients.
    const bool guarantor = Text(*m_bill, InsuranceField(n, "_GTYPE")) == QLatin1String("G");
    return seekCode(guarantor ? contacts : patients, code);
}

db::Status ClaimRun::produce(int n, ClaimSink& sink, ClaimRunResult* result) {
    db::Cursor& bill = *m_bill;
    const QString code = Text(bill, InsuranceField(n, "_CODE"));
    // An insurer with no code, or with a code outside the Insurers bounds, produces nothing and no
    // failure.
    if (code.isEmpty() || !within(code, m_options.Insurers)) return {};

    ClaimContext claim;
    claim.Options = &m_options;
    claim.Bill = &bill;
    claim.Line = m_line.get();
    claim.Insurer = n;
    claim.Patient = seekCode(*m_patient, bill.asString("PATIENT"));
    // The other insurer is the first other one with a code; without one there is none.
    for (int other = 1; other <= 3 && claim.OtherInsurer == 0; ++other)
        if (other != n && !Text(bill, InsuranceField(other, "_CODE")).isEmpty())
            claim.OtherInsurer = other;
    claim.InsurerContact = seekCode(*m_primary, code.toStdString());
    claim.Insured1 = insured(n, *m_contact1, *m_patient1);
    if (claim.OtherInsurer != 0) {
        claim.OtherContact =
            seekCode(*m_secondary, bill.asString(InsuranceField(claim.OtherInsurer, "_CODE")));
        claim.Insured2 = insured(claim.OtherInsurer, *m_contact2, *m_patient2);
    }
    // No claim goes out with a patient, insurer or insured its search could not read.
    if (!m_failure) return m_failure;
    if (db::Status s = sink.beginClaim(claim); !s) return s;

    // The loop continues from wherever billOK or run's goTo left the line cursor.
    for (; !m_line->eof(); failed(m_line->next())) {
        if (!m_failure) return m_failure;
        if (!lineOK()) {
            if (!m_failure) return m_failure;
            continue;
        }
        // An amount whose bytes are not a number is damage, never 0 on the claim.
        const db::Result<double> amount = m_line->number("EXTENDED");
        if (!amount) return amount.status();
        // Lines other than "CH" that lineOK let through are payments. They add to Payments and are
        // not written as service lines.
        if (m_codeType != QLatin1String("CH")) {
            claim.Payments += *amount;
        } else if (claim.LinesWritten >= m_options.MaxLines) {
            claim.Continued = m_continuation = true;
            break;
        } else {
            if (db::Status s = sink.serviceLine(claim); !s) return s;
            ++claim.LinesWritten;
            claim.Charges += *amount;
        }
        // Notes come from any passing line, payments included, with line breaks removed. At most
        // five are kept.
        if (m_options.Notes && claim.Notes.size() < 5) {
            QString note = QString::fromStdString(m_line->asString("NOTES"));
            note.remove(QLatin1Char('\n')).remove(QLatin1Char('\r'));
            note = note.trimmed();
            if (!note.isEmpty()) claim.Notes << note;
        }
    }
    if (!m_failure) return m_failure;
    auto written = sink.endClaim(claim);
    if (!written.ok()) return written.status();
    // A claim the sink refused is neither counted nor given a label row.
    if (!*written) return {};
    ++result->Claims;
    if (m_labels != nullptr)
        return m_labels->addClaim(
            code, claim.InsurerContact ? Text(*claim.InsurerContact, "COMPANY") : QString());
    return {};
}

db::Status ClaimRun::run(ClaimSink& sink, ClaimRunResult* result) {
    *result = {};
    if (db::Status s = open(); !s) return s;
    if (db::Status s = selectBills(); !s) return s;
    // A failure left from an earlier run or from single-bill use must not stop this run.
    m_failure = {};
    db::Status s = m_bill->first();
    for (; s && !m_bill->eof(); s = m_bill->next()) {
        m_continuation = false;
        // Each entry records whether a claim was written for insurer 1, 2 or 3 of this bill.
        std::array<bool, 3> marks = {false, false, false};
        bool passed = false;
        // The loop repeats only while a claim stopped at its line limit. Each pass writes the next
        // part from the line where the last one stopped.
        while (billOK()) {
            passed = true;
            // Every insurer's claim starts from the same line, so insurers 2 and 3 go back to it.
            const uint32_t firstLine = m_line->recordNumber();
            for (int n = 1; n <= 3; ++n) {
                if (!insuranceOK(n)) {
                    if (!m_failure) return m_failure;
                    continue;
                }
                if (n > 1)
                    if (db::Status g = m_line->goTo(firstLine); !g) return g;
                const int before = result->Claims;
                if (db::Status p = produce(n, sink, result); !p) return p;
                // An insurer is marked only when endClaim accepted its claim, which is when the
                // count went up.
                if (result->Claims > before) marks[size_t(n - 1)] = true;
            }
            if (!m_continuation) break;
        }
        // A search that failed on the way is the run's failure, not a bill passed over.
        if (!m_failure) return m_failure;
        // Only a bill a claim was written for waits for marking.
        if (!passed || (!marks[0] && !marks[1] && !marks[2])) continue;
        // PRINT_FLAG and all three FLAG fields are written, false ones included, so flags from an
        // earlier run do not survive.
        if (s = m_bill->edit(); !s) return s;
        s = m_bill->setString("PRINT_FLAG", "Y");
        for (int n = 1; n <= 3 && s; ++n)
            s = m_bill->setBool("FLAG" + std::to_string(n), marks[size_t(n - 1)]);
        if (s) s = m_bill->post();
        if (!s) {
            // A failed edit is cancelled so the bill is not left half changed, and the run ends on
            // it.
            m_bill->cancel();
            return s;
        }
        result->FlaggedBills.push_back(m_bill->recordNumber());
    }
    return s;
}

}  // namespace tolvenix
