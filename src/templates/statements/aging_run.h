#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "templates/statements/aging_options.h"
#include "templates/statements/statement_run.h"
#include "templates/statements/statement_source.h"

namespace tolvenix {

class TFileForm;

// The patient or insurance aging report: every open bill aged against its responsible party or
// its insurer, in the order of the bills' aging key, grouped by patient (patient aging) or by
// insurer (insurance aging), with group and report totals. It prints through the sections
// "[CLIENTHEADINGS", "[BILLTOTALS", "[CLIENTTOTALS" or "[CLIENTSUMMARY" and "[REPORTTOTALS".
// The run only reads: its cursors are its own, and it moves the data module's patient cursor
// to each bill's patient (and in insurance aging the contact cursor to its insurer).
class AgingRun : public StatementSource {
public:
    AgingRun(TFileForm& files, AgingSettings settings);
    ~AgingRun() override;

    // Asked before each bill; true stops the run there.
    std::function<bool()> Cancelled;

    db::Status run(StatementOutput& out);
    bool cancelled() const { return m_cancelled; }
    const AgingSettings& settings() const { return m_settings; }

    // StatementSource. The report's pages are numbered through and repeat the column headings.
    QDate effectiveDate() const override { return m_settings.Effective; }
    bool statementMode() const override { return false; }
    bool ledgerFooter() const override { return true; }
    const StatementTotals& totals() const override { return m_totals; }
    TemplateFile file(const QString& logicalName) override;
    db::Cursor* picturePatient() override;
    std::optional<QString> codeDescription(const QString&) override { return std::nullopt; }

private:
    bool insurance() const;
    db::Status open();
    db::Result<bool> IsAgingInvoiceOK();
    bool IsAgingTranOK();
    db::Status firstLine(int invoice);
    db::Result<AgingBuckets> ageBill();
    db::Status findClient();
    void closeGroup();
    void openGroup();

    TFileForm& m_files;
    AgingSettings m_settings;
    StatementOutput* m_out = nullptr;
    StatementTotals m_totals;
    std::unique_ptr<db::Cursor> m_bills, m_lines, m_contacts, m_patients, m_codes;
    db::Cursor* m_client = nullptr;
    bool m_clientFound = false, m_patientFound = false, m_insurerFound = false, m_lineFound = false;
    QString m_group;
    bool m_anyGroup = false;
    double m_headingHeight = 0;
    bool m_cancelled = false;
};

}  // namespace tolvenix
