#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <string>

#include "templates/claims/claim_run.h"
#include "templates/template_reader.h"

namespace tolvenix {

class TFileForm;
class TReportForm;

// What the "[FORMOPTIONS" section of a claim template asks for.
struct ClaimFormOptions {
    int MaxLines = kDefaultClaimLines;  // a value that is not a number is 0 (the run's default)
    double LineHeight = 0;              // inches, 0: the writer's line factor
    int Cpi = 0;                        // 0: the writer's own
    int LeftOffset = 0;
    QString File;  // upper case, without blanks; a text file instead of paper
};
ClaimFormOptions ReadClaimFormOptions(const QStringList& templateLines);

inline const QString kUnprocessedClaimsFile =
    QStringLiteral("Unprocessed electronic claims file found.");

// The claim reader of a paper run: prints each claim through the template reader with the claim
// profile, answers the claim's files, insurer groups and tokens, and fills the unused service
// lines. A template with "FILE=" writes a fixed-pitch text file in electronic-claims mode.
class ClaimPrinter : public ClaimSink, public TemplateData {
public:
    ClaimPrinter(TFileForm& files, TReportForm& writer, ClaimType type, bool plainPaper);
    ~ClaimPrinter() override;

    // Reads the template's options, margins and fonts into the writer before BeginReport. A
    // "FILE=" template switches the writer to a text file; `confirmFile` is shown the name (a
    // relative name lies in the data folder) and may change it; false: the run must not start.
    db::Result<bool> prepare(const ReportDefinition& form,
                             const std::function<bool(QString*)>& confirmFile);
    const ClaimFormOptions& formOptions() const { return m_options; }
    // Claims to a text file are marked without asking.
    bool textFile() const;

    // ClaimSink.
    db::Status beginClaim(const ClaimContext& claim) override;
    db::Status serviceLine(const ClaimContext& claim) override;
    db::Result<bool> endClaim(const ClaimContext& claim) override;

    // TemplateData.
    TemplateFile file(const QString& logicalName) override;
    QString practiceName() override;
    QString fieldName(const QString& fileName, const QString& field) override;
    std::optional<QString> tokenText(const QString& token) override;
    std::optional<double> tokenAmount(const QString& token) override;
    db::Result<std::optional<QString>> fieldText(db::Cursor& cursor, int field,
                                                 const QString& fileName, bool* replaces) override;

private:
    // A cursor of its own for one kind of look-up, sought again only when the key changes.
    struct Lookup {
        std::unique_ptr<db::Cursor> cursor;
        std::string key;
        bool found = false;
    };
    TemplateFile contactOf(db::Cursor* holder, std::string_view field);
    TemplateFile seekLookup(Lookup& lookup, const std::string& key);
    TemplateFile insuranceId(const QString& fileId, const QString& provider);
    TemplateFile person(db::Cursor* found, int insurer);
    db::Status printSection(const char* tag);
    // Keeps the first failed search of a section; true when `answer` failed.
    bool keepFailure(const db::Status& answer);
    void emptyLine();

    TFileForm& m_files;
    TReportForm& m_writer;
    ClaimType m_type;
    bool m_plainPaper;
    std::unique_ptr<TemplateReader> m_reader;
    ClaimFormOptions m_options;
    const ClaimContext* m_claim = nullptr;
    std::unique_ptr<db::Cursor> m_firm, m_contact, m_patient;
    Lookup m_employee, m_code, m_fee, m_insuranceId, m_address;
    db::Status m_failure;
};

}  // namespace tolvenix
