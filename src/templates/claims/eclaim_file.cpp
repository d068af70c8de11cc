/*
 * Builds the electronic claims file. open opens the firm, employee, contact and fee cursors, asks
 * what to do with an existing file and checks that the path can be written. A new or replaced file
 * starts with a practice record. Each claim collects its records in m_pending through beginClaim
 * and serviceLine. endClaim adds them to m_whole, or drops them when a line record overflowed.
 * commit writes m_whole either by appending, cut back on failure, or by replacing through
 * QSaveFile, and abandon removes a file this run created.
 */
#include "templates/claims/eclaim_file.h"

#include <QSaveFile>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"
#include "core/kit/saved_file.h"
#include "templates/claims/claim_lookup.h"
#include "templates/claims/eclaim_records.h"

namespace tolvenix {

namespace {

// A null cursor, meaning a row that was not found, reads as empty text.
QString trimmed(db::Cursor* c, std::string_view field) {
    return c ? QString::fromStdString(c->asString(field)).trimmed() : QString();
}

}  // namespace

EClaimFile::EClaimFile(TFileForm& files, QString facility)
    : m_files(files), m_facility(std::move(facility)) {}

EClaimFile::~EClaimFile() = default;

db::Result<bool> EClaimFile::open(const QString& path,
                                  const std::function<ExistingFileChoice()>& ask) {
    // The firm table is opened with no tag, and each other table with the tag its look-ups use.
    for (auto [table, tag, slot] : {std::tuple{TableNo::Firm, (const char*)nullptr, &m_firm},
                                    std::tuple{TableNo::Employee, "EMPLOYEE", &m_employee},
                                    std::tuple{TableNo::Contact, "CODE", &m_contact},
                                    std::tuple{TableNo::FeeDetail, "BILL_CODE", &m_fees}}) {
        auto c = OpenClaimCursor(m_files, table, tag);
        if (!c.ok()) return c.status();
        *slot = std::move(*c);
    }
    // The firm's first row feeds the practice data. At end of file, nullptr is passed and the
    // records get blank values.
    if (db::Status s = m_firm->first(); !s) return s;

    const bool existed = QFile::exists(path);
    m_append = false;
    if (existed) {
        const ExistingFileChoice choice = ask();
        // Cancel means the run must not start, which differs from a failure.
        if (choice == ExistingFileChoice::Cancel) return false;
        m_append = choice == ExistingFileChoice::Append;
    }
    // Opened to append, which changes nothing yet: a file that cannot be written is told now,
    // and an existing one is replaced only by a whole run (commit).
    m_file.setFileName(path);
    // Append mode leaves the existing content untouched, so only commit decides what changes.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append))
        return db::Status{db::ErrorKind::Io,
                          "Cannot write " + path.toStdString() + ": " +
                              m_file.errorString().toStdString()};
    m_created = !existed;
    m_whole.clear();
    // An appended run adds no practice record. Only a new or replaced file starts with one.
    if (m_append) return true;
    m_pending.clear();
    const db::CodePage& cp = m_firm->table().codePage();
    if (db::Status s =
            add(EClaimPracticeRecord(cp, m_firm->eof() ? nullptr : m_firm.get(), m_facility));
        !s) {
        abandon();
        return s;
    }
    // The practice record becomes the start of the whole file. It is kept even if no claim
    // follows.
    m_whole = m_pending;
    return true;
}

db::Status EClaimFile::commit() {
    if (!m_file.isOpen()) return {};
    const QString path = m_file.fileName();
    const qint64 size = qint64(m_whole.size());
    auto failed = [&path](const QString& reason) {
        return db::Status{db::ErrorKind::Io,
                          "Cannot write " + path.toStdString() + ": " + reason.toStdString()};
    };
    if (m_append) {
        // A write cut short (a full disk) is cut back to where the file ended: no part of the
        // run goes out.
        const qint64 end = m_file.size();
        // A write counts only when every byte went out and the flush succeeded.
        const bool written = m_file.write(m_whole.data(), size) == size && m_file.flush();
        const QString reason = m_file.errorString();
        // A short write is cut back to the old end, so no part of the run stays in the file.
        if (!written) m_file.resize(end);
        m_file.close();
        return written ? db::Status{} : failed(reason);
    }
    m_file.close();
    // The file being replaced stays as it was until the whole new one takes its place.
    QSaveFile out(path);
    const bool written = out.open(QIODevice::WriteOnly) &&
                         out.write(m_whole.data(), size) == size && CommitWhole(out);
    if (written) return {};
    const QString reason = out.errorString();
    // A file that did not exist before this run is removed when the replacement fails.
    if (m_created) QFile::remove(path);
    return failed(reason);
}

void EClaimFile::abandon() {
    if (!m_file.isOpen()) return;
    m_file.close();
    // Nothing was written to it: a file this run made goes again.
    if (m_created) QFile::remove(m_file.fileName());
}

db::Status EClaimFile::add(const db::Result<std::string>& record) {
    if (!record.ok()) return record.status();
    // Records are joined with CR LF line ends.
    m_pending += *record + "\r\n";
    return {};
}

db::Result<db::Cursor*> EClaimFile::seek(db::Cursor& table, const QString& key) {
    // The employee table is searched on its "EMPLOYEE" tag, and every other table on "CODE".
    return SeekClaimRow(table, table.indexName() == "EMPLOYEE" ? "EMPLOYEE" : "CODE", key);
}

db::Status EClaimFile::beginClaim(const ClaimContext& claim) {
    // Both are cleared so that the records and any refusal of the previous claim cannot leak into
    // this one.
    m_pending.clear();
    m_refusal.clear();
    const db::CodePage& cp = m_firm->table().codePage();
    db::Cursor& bill = *claim.Bill;
    db::Cursor* firm = m_firm->eof() ? nullptr : m_firm.get();
    // A search that failed ends the file's claim: no record goes out without the row.
    auto provider = seek(*m_employee, trimmed(&bill, "EMPLOYEE"));
    if (!provider) return provider.status();
    if (db::Status s = add(EClaimProviderRecord(cp, *provider, firm, m_facility)); !s) return s;
    auto school = seek(*m_contact, trimmed(claim.Patient, "SCHOOL"));
    if (!school) return school.status();
    if (db::Status s = add(EClaimPatientRecord(cp, claim.Patient, *school, claim.OtherInsurer != 0,
                                               claim.Options->Estimates));
        !s)
        return s;
    auto employer1 = seek(*m_contact, trimmed(claim.Insured1, "EMPLOYER"));
    if (!employer1) return employer1.status();
    if (db::Status s = add(EClaimInsuredRecord(cp, 1, bill, claim.Insurer, claim.InsurerContact,
                                               claim.Insured1, claim.Patient, *employer1));
        !s)
        return s;
    if (claim.OtherInsurer != 0) {
        auto employer2 = seek(*m_contact, trimmed(claim.Insured2, "EMPLOYER"));
        if (!employer2) return employer2.status();
        if (db::Status s = add(EClaimInsuredRecord(cp, 2, bill, claim.OtherInsurer,
                                                   claim.OtherContact, claim.Insured2,
                                                   claim.Patient, *employer2));
            !s)
            return s;
    }
    return add(EClaimClaimRecord(cp, bill, claim.Insurer));
}

db::Result<QString> EClaimFile::adaCode(const ClaimContext& claim) {
    // The fee row is found by the line's code and the patient's fee code. A row that is not found
    // gives an empty code.
    auto fee = SeekLineFee(*m_fees, trimmed(claim.Line, "CODE"), trimmed(claim.Patient, "FEE_CODE"));
    if (!fee) return fee.status();
    return trimmed(*fee, "ADA_CODE");
}

db::Status EClaimFile::serviceLine(const ClaimContext& claim) {
    // After a refusal, the remaining lines of the claim are skipped without error.
    if (!m_refusal.isEmpty()) return {};
    auto ada = adaCode(claim);
    if (!ada) return ada.status();
    auto record = EClaimLineRecord(m_firm->table().codePage(), *claim.Line, *claim.Bill,
                                   claim.LinesWritten + 1, *ada, claim.Options->Estimates);
    // An Overflow from a line record refuses only this claim and keeps its message. Any other
    // error ends the run.
    if (!record.ok() && record.status().kind() == db::ErrorKind::Overflow) {
        m_refusal = QString::fromStdString(record.status().message());
        return {};
    }
    return add(record);
}

db::Result<bool> EClaimFile::endClaim(const ClaimContext&) {
    // A refused claim's pending records are never added to m_whole. Returning false keeps the
    // claim uncounted and its bill unmarked.
    if (!m_refusal.isEmpty()) {
        m_refusals << m_refusal;
        return false;
    }
    m_whole += m_pending;
    return true;
}

}  // namespace tolvenix
