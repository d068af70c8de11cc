#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

#include "tolvenix/db/status.h"

namespace tolvenix {

class TFileForm;

// The reports and graphs of the financial report options window, by the window's `Tag`.
enum class FinancialReport {
    DaySheet = 0,
    TransactionJournal = 1,
    PracticeAnalysis = 2,
    CostOfGoodsSold = 3,
    GraphBillingByEmployee = 4,
    GraphReceiptsByEmployee = 5,
    GraphPracticeAnalysis = 6,
    InsurancePaymentAnalysis = 7,
};

struct FinancialReportInfo {
    QString caption;          // the options window's caption
    int helpContext;          // -1: no help page
    QString progressCaption;  // the progress window's caption
};
const FinancialReportInfo& ReportInfo(FinancialReport report);
bool IsGraph(FinancialReport report);

// "Include:".
enum class IncludeLines { All = 0, ChargesOnly = 1, PaymentsAndCredits = 2 };
inline const QStringList kIncludeItems = {QStringLiteral("All Transactions"),
                                          QStringLiteral("Charges Only"),
                                          QStringLiteral("Payments & Credits Only")};

// A "From:"/"To:" pair of code edits as typed: trimmed; a blank end sets no bound.
struct CodeRange {
    QString from;
    QString to;
    bool active() const { return !from.isEmpty() || !to.isEmpty(); }
};

// A pair of date edits as Julian day numbers, 0 for a blank edit.
struct DateRange {
    int32_t from = 0;
    int32_t to = 0;
    bool active() const { return from != 0 || to != 0; }
};

// What the options window selects: the typed values of its edits, never filter text.
struct TranJournalOptions {
    FinancialReport report = FinancialReport::TransactionJournal;
    CodeRange employees;    // who entered the line (USER_CODE)
    CodeRange providers;    // EMPLOYEE
    DateRange serviceDates;  // DATE
    DateRange billDates;     // the bill's DATE
    DateRange entryDates;    // USER_DATE
    IncludeLines include = IncludeLines::All;
    QString notes;           // "Notes Containing:"
    bool providerTotals = true;
    bool accountsReceivable = false;
    bool totalsOnly = false;
    bool printNotes = true;
    CodeRange guarantors;  // CLIENT; for the insurance payment analysis the primary insurer
    CodeRange patients;
    std::optional<long long> billFrom, billTo;
    CodeRange patientType1;
    CodeRange patientType2;
    CodeRange feeSchedules;
    CodeRange billingCodes;
    CodeRange glAccounts;

    bool hasPatientFilter() const {
        return patientType1.active() || patientType2.active() || feeSchedules.active();
    }
};

// The practice record's values the reports print.
struct PracticeReportSettings {
    QString name;        // NAME
    QString footerText;  // the first 40 characters of OPTIONS1, trimmed
    QString costMethod;  // first letter of INV_COST, "S" when blank
    QStringList graphCategories;  // GRAPH1 to GRAPH20

    // The settings of the practice record (the defaults when it has no row), or the failure of
    // its read.
    static db::Result<PracticeReportSettings> FromFirm(TFileForm& files);
};

// "Print Date: " line and the ranges line of the report footer.
QString FooterLine1(const PracticeReportSettings& practice);
QString FooterLine2(const TranJournalOptions& options);
// The date of the report headings: the service "To:" date, else the bill "To:" date, else today.
QString GetReportDateStr(const TranJournalOptions& options);

}  // namespace tolvenix
