#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include "tolvenix/db/status.h"

namespace tolvenix {

inline const QString kInvalidStatementForm = QStringLiteral("Invalid statement form.");
inline const QString kStatementsCaption = QStringLiteral("Patient Statements");
inline const QString kLedgerCaption = QStringLiteral("Patient Ledger");
inline const QString kStatementLogMethod = QStringLiteral("Patient Statement");

enum class StatementMode { Statement, Ledger };
// The list items, in list order.
enum class StatementSort { Code, Zip, Name };
enum class PaidBills { UnpaidOnly, UnpaidPlusCurrent, All };
enum class PaymentChoice { All, InsuranceOnly, PatientOnly, None };
enum class SubtotalChoice { None, ByPatient, ByBill };
enum class AgingFrom { BillDateBalanceForward, BillDateOpenItem, ServiceDate, ItemAgingDate };
enum class LedgerShow { LedgerAndAging, LedgerOnly, AgingOnly };

// A "From:" / "To:" pair as typed; an empty end is open.
struct TextRange {
    QString From, To;
    bool empty() const { return From.trimmed().isEmpty() && To.trimmed().isEmpty(); }
};

// Everything a statement or ledger run reads, as the window's controls hold it (in ledger mode
// the ledger's choices already copied into the statement ones). Dates and amounts stay texts
// until CheckStatementOptions has read them.
struct StatementOptions {
    StatementMode Mode = StatementMode::Statement;
    QString FormCode;
    bool Estimates = false;  // "Print Estimates"
    QString MinAccount, MinPatient;
    StatementSort Sort = StatementSort::Code;
    PaidBills Paid = PaidBills::UnpaidOnly;
    PaymentChoice Payments = PaymentChoice::All;
    SubtotalChoice Subtotals = SubtotalChoice::None;
    AgingFrom Aging = AgingFrom::BillDateBalanceForward;
    bool BalanceForward = false;
    bool CombineFamily = false;
    bool IncludeNotes = false;
    bool CombineSplitPayments = false;  // remembered only; it turns on the patient summary
    bool SummarizePatientPayments = false;
    bool SummarizeInsurancePayments = false;
    bool FutureAppointments = false;
    bool Responsibility = false;
    bool DunningMessages = false;
    bool BillingLog = false;
    // Ledger mode only.
    LedgerShow Ledger = LedgerShow::LedgerAndAging;
    bool PageBreakBetweenPatients = false;
    bool IncludePaidBills = false;

    QString EffectiveDate, BalanceForwardDate;
    TextRange Guarantors, Patients, Bills, ServiceDates, Providers, Type1, Type2, LastNames, Zips;
};

// The options with their dates and amounts read, ready for a run.
struct StatementSettings {
    StatementOptions Options;
    QDate Effective;
    QDate BalanceForward;            // null when empty
    QDate ServiceFrom, ServiceTo;    // null when empty
    double MinAccount = 0, MinPatient = 0;
    int BillFrom = 0, BillTo = 0;    // 0: open
    QDateTime Now;                   // the clock at the start of the run
    bool ledger() const { return Options.Mode == StatementMode::Ledger; }
};

// A typed date: null when empty (and allowed to be), an error with the date message when it is
// not a date.
db::Status ReadDate(const QString& text, bool required, QDate* date);
// A typed bill number bound: 0 (no bound) when blank or below 1; an error naming the text when it
// is no whole number.
db::Status ReadBillBound(const QString& text, int* bound);
// A typed minimum amount (blank 0); an error naming the text when it is no amount.
db::Status ReadMinimum(const QString& text, double* amount);

// Reads the dates before anything runs: an empty or bad effective date, or a balance-forward or
// service date that is typed but not a date, is an error with the date message.
db::Result<StatementSettings> CheckStatementOptions(const StatementOptions& options);

}  // namespace tolvenix
