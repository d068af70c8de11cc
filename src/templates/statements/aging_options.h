#pragma once

#include <QDate>
#include <QString>

#include "templates/statements/statement_options.h"
#include "tolvenix/db/cursor.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

inline const QString kInvalidReportForm = QStringLiteral("Invalid report form.");
inline const QString kAgingCaption = QStringLiteral("Aging Report");
inline const QString kPatientAgingCaption = QStringLiteral("Patient Aging");
inline const QString kInsuranceAgingCaption = QStringLiteral("Insurance Aging");

// The two reports: bills aged against their responsible party, or against their insurer.
enum class AgingReport { Patient, Insurance };
// "Insurance to Print", in list order.
enum class AgingInsurance { CurrentPending, PrimaryOnly, SecondaryOnly, TertiaryOnly };
// What the report shows, in list order.
enum class AgingInclude { EachBill, GroupTotals, ReportTotalsOnly };
// "Aging From", in list order (the insurance report offers the first two).
enum class AgingDateFrom { BillDate, ServiceDate, ItemAgingDate };

// The aging window's options as its controls hold them; dates and amounts stay texts until
// CheckAgingOptions has read them.
struct AgingOptions {
    AgingReport Report = AgingReport::Patient;
    QString FormCode;
    QString EffectiveDate;
    QString MinBalance = QStringLiteral("0.01");
    AgingInsurance Insurance = AgingInsurance::CurrentPending;
    AgingInclude Include = AgingInclude::EachBill;
    AgingDateFrom From = AgingDateFrom::BillDate;
    bool TiedToAssignment = false;
    // Guarantors (patient aging) or insurance companies (insurance aging).
    TextRange Clients, Patients, Bills, ServiceDates, BillDates, Providers, Type1, Type2;
};

struct AgingSettings {
    AgingOptions Options;
    QDate Effective;
    double MinBalance = 0;
    QDate ServiceFrom, ServiceTo, BillDateFrom, BillDateTo;  // null: open
    int BillFrom = 0, BillTo = 0;                           // 0: open
};

// Reads the dates and amounts before anything runs: a missing or bad effective date, or a range
// date that is typed but not a date, is an error with the date message.
db::Result<AgingSettings> CheckAgingOptions(const AgingOptions& options);

// The options the practice record remembers: the report form of each report (the stock form
// when none is set) and "Aging Tied to Accept Assignment".
void LoadAgingOptions(db::Cursor& firm, AgingOptions& options);
db::Status SaveAgingOptions(db::Cursor& firm, const AgingOptions& options);

}  // namespace tolvenix
