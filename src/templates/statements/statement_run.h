#pragma once

#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "templates/report_definition.h"
#include "templates/statements/statement_clients.h"
#include "templates/statements/statement_money.h"
#include "templates/statements/statement_options.h"
#include "templates/statements/statement_source.h"

namespace tolvenix {

class TFileForm;

// Where a run's sections go: the statement printer of the template, or a test's recorder.
class StatementOutput {
public:
    virtual ~StatementOutput() = default;
    virtual void PrintSection(const QString& tag) = 0;
    // Whether a page of the run has been printed.
    virtual bool pagePrinted() = 0;
    // Ends the page; the next output begins a page under its heading (in statement mode the
    // next statement's first page).
    virtual void PageBreak() = 0;
    virtual void PrintHeading() = 0;
    // Points between the current row and the bottom of the page.
    virtual double pointsLeft() = 0;
    virtual bool textFile() = 0;
    // Two new lines and the cancel line.
    virtual void printCancelled() = 0;
    // A fixed detail area of text-file output: after a line of an account with a processed
    // line (`more`: lines follow), before the account's totals, and after its end.
    virtual void detailLineDone(bool /*more*/) {}
    virtual void detailTotalsDue() {}
    virtual void detailAccountDone() {}
};

// A statement or ledger run over the accounts the options choose. The run reads the practice
// files through cursors of its own and moves the data module's patient, employee and
// billing-code cursors to each line's rows; it writes only the billing log, and only when the
// run is printed (a preview logs nothing) and went out whole (writeBillingLog, after the run).
class StatementRun : public StatementSource {
public:
    StatementRun(TFileForm& files, StatementSettings settings);
    ~StatementRun() override;

    bool Preview = false;
    // Asked once before each walk of an account; true stops the run there.
    std::function<bool()> Cancelled;

    db::Status run(StatementOutput& out);
    // Writes the billing log of the bills the run printed, as one post: called once the
    // statements went out whole, so a run that broke off logs no bill as billed.
    db::Status writeBillingLog();
    bool cancelled() const { return m_cancelled; }

    const StatementSettings& settings() const { return m_settings; }
    StatementClients& clients() { return m_clients; }

    // StatementSource.
    QDate effectiveDate() const override { return m_settings.Effective; }
    bool statementMode() const override { return !m_settings.ledger(); }
    bool ledgerFooter() const override { return m_settings.ledger(); }
    bool headingsOnLaterPages() const override { return m_printed && !agingOnly(); }
    bool agingOnly() const override {
        return m_settings.ledger() && m_settings.Options.Ledger == LedgerShow::AgingOnly;
    }
    bool showNotes() const override { return m_settings.Options.IncludeNotes; }
    const StatementTotals& totals() const override { return m_totals; }
    // The payment summary record being printed by "[PAYMENTDETAIL".
    const TPaymentList* payment() const override { return m_payment; }
    TemplateFile file(const QString& logicalName) override;
    db::Cursor* picturePatient() override;
    std::optional<QString> codeDescription(const QString& code) override;
    // The insurance companies of the bill being subtotalled (nullptr when not found).
    db::Cursor* insurer(int n);
    db::Cursor* appointment() { return m_appts.get(); }

private:
    void SetBalances();
    db::Result<bool> CheckAccountBalance();
    db::Status SaveSplit();
    void SetSplit();
    db::Status SavePayment();
    db::Status walkAccount(bool printingPass);
    db::Status processLine(bool printingPass);
    db::Status checkSubtotals();
    db::Status accountEnd();
    db::Status logBill();
    db::Status printAppointments();
    db::Status findInsurers();
    int agingDay();

    TFileForm& m_files;
    StatementSettings m_settings;
    StatementClients m_clients;
    StatementOutput* m_out = nullptr;
    StatementTotals m_totals;
    std::array<QString, 5> m_messages;
    std::vector<BillSplit> m_split;
    bool m_allSettled = true;
    std::vector<TPaymentList> m_summary;
    const TPaymentList* m_payment = nullptr;
    std::unique_ptr<db::Cursor> m_appts, m_log;
    // The billing log's rows of this run, written by writeBillingLog.
    struct LogRow {
        double invoice = 0;
        std::string desc, patient;
    };
    std::vector<LogRow> m_logRows;
    std::array<std::unique_ptr<db::Cursor>, 3> m_insurers;
    std::array<bool, 3> m_insurerFound{};
    int m_bfDay = 0;  // Julian day of the balance-forward date, 0 when none
    bool m_firstLine = true, m_printed = false, m_balanceDue = false;
    int m_groupBill = 0;
    QString m_groupPatient;
    int m_groupLines = 0;
    QString m_apptPatient, m_apptClient;
    bool m_employeeFound = false;
    bool m_cancelled = false;
    db::Status m_failure;  // a search that failed while a section printed
};

// The statement form of a code: a definition of type "S" (claim forms too); nothing otherwise,
// or the failure of reading the definitions.
db::Result<std::optional<ReportDefinition>> ReadStatementForm(TFileForm& files, const QString& code);

// Before a run: with "Combine Family Members" a patient range of one existing patient becomes
// that patient's family account (the guarantor range set to its responsible party). A failed
// search is the answer: the run would print the one patient instead of the family.
db::Status WidenToFamily(TFileForm& files, StatementOptions& options);

}  // namespace tolvenix
