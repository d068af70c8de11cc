#pragma once

#include <QDate>
#include <QString>

#include "templates/statements/statement_money.h"
#include "templates/template_reader.h"

namespace tolvenix {

// The totals a statement template prints, each by the token of the same name.
struct StatementTotals {
    double BalanceForward = 0, BalanceForwardPayments = 0;
    double Charges = 0, Payments = 0;
    double TotalPatientPayments = 0, TotalInsurancePayments = 0;
    AgingBuckets Aging{};
    AgingBuckets ClientAging{};  // a group of the aging report
    double InvoiceCharges = 0, InvoicePayments = 0;
    double PatientCharges = 0, PatientPayments = 0;
    double CurrentFees = 0, CurrentPayments = 0;
    double InsuranceResponsibility = 0, PatientResponsibility = 0;
    AgingBuckets ReportAging{};
    double ReportCharges = 0, ReportPayments = 0;
    QString Dunning;
};

// What a statement template reads from the run that prints it: a statement or ledger run, or an
// aging report.
class StatementSource {
public:
    virtual ~StatementSource() = default;
    virtual QDate effectiveDate() const = 0;
    // Statement mode: each statement counts its own pages and repeats the client's name on
    // later pages. Otherwise (ledgers, aging reports) the pages are the report's.
    virtual bool statementMode() const = 0;
    // Ledger runs print the practice's ledger footer.
    virtual bool ledgerFooter() const { return false; }
    // Later pages repeat the column headings.
    virtual bool headingsOnLaterPages() const { return true; }
    // The first page leaves the column headings out (a ledger of aging only).
    virtual bool agingOnly() const { return false; }
    virtual bool showNotes() const { return false; }
    virtual const StatementTotals& totals() const = 0;
    // The payment summary record being printed.
    virtual const TPaymentList* payment() const { return nullptr; }
    // The files of the run (CLIENT, BILL, DETAIL, PATIENT, ...); an unknown name has no cursor.
    virtual TemplateFile file(const QString& logicalName) = 0;
    // The patient row a "PATIENT" picture is taken from.
    virtual db::Cursor* picturePatient() = 0;
    // The billing code's description, or nothing when the code is not on file.
    virtual std::optional<QString> codeDescription(const QString& code) = 0;
};

}  // namespace tolvenix
