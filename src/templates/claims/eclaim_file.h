#pragma once

#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

#include "templates/claims/claim_run.h"

namespace tolvenix {

class TFileForm;

enum class ExistingFileChoice { Append, Replace, Cancel };

// The electronic claim file as a claim sink: each claim's records are gathered, a refused claim
// leaving nothing of itself, and the run's claims go into the file together once the run is
// whole (commit): a run that broke off (damage, a failed read) sends no part of a file.
class EClaimFile : public ClaimSink {
public:
    EClaimFile(TFileForm& files, QString facility);
    ~EClaimFile() override;

    // Opens the file at `path`; an existing file is to be appended to or replaced as `ask`
    // answers (false: cancelled, nothing touched). A new or replaced file starts with the
    // practice record. Nothing is written before commit.
    db::Result<bool> open(const QString& path, const std::function<ExistingFileChoice()>& ask);
    // Writes the run's records (replacing or appending) and closes the file.
    db::Status commit();
    // Closes the file unchanged; one the open made is removed.
    void abandon();
    // The messages of the claims that were refused.
    const QStringList& refusals() const { return m_refusals; }

    db::Status beginClaim(const ClaimContext& claim) override;
    db::Status serviceLine(const ClaimContext& claim) override;
    db::Result<bool> endClaim(const ClaimContext& claim) override;

private:
    db::Status add(const db::Result<std::string>& record);
    db::Result<db::Cursor*> seek(db::Cursor& table, const QString& key);
    db::Result<QString> adaCode(const ClaimContext& claim);

    TFileForm& m_files;
    QString m_facility;
    QFile m_file;
    bool m_append = false;
    bool m_created = false;  // the file did not exist before open
    std::string m_whole;     // the records of the run's whole claims
    std::unique_ptr<db::Cursor> m_firm, m_employee, m_contact, m_fees;
    std::string m_pending;
    QString m_refusal;
    QStringList m_refusals;
};

}  // namespace tolvenix
