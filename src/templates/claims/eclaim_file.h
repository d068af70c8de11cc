#pragma once

#include <QFile>
#include <QStringList>
#include <functional>
#include <memory>

#include "templates/claims/claim_run.h"

namespace tolvenix {

class TFileForm;

enum class ExistingFileChoice { Append, Replace, Cancel };

// The electronic claim file as a claim sink: each claim's records are gathered and written
// together, so a refused claim leaves nothing of itself in the file.
class EClaimFile : public ClaimSink {
public:
    EClaimFile(TFileForm& files, QString facility);
    ~EClaimFile() override;

    // Opens the file at `path`; an existing file is appended to or replaced as `ask` answers
    // (false: cancelled, nothing touched). A new or replaced file starts with the practice
    // record.
    db::Result<bool> open(const QString& path, const std::function<ExistingFileChoice()>& ask);
    db::Status close();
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
    std::unique_ptr<db::Cursor> m_firm, m_employee, m_contact, m_fees;
    std::string m_pending;
    QString m_refusal;
    QStringList m_refusals;
};

}  // namespace tolvenix
