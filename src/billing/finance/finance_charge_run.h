#pragma once

#include <QDate>
#include <QString>

#include "billing/finance/patient_selection.h"
#include "billing/finance/run_files.h"
#include "billing/finance/run_progress.h"

namespace tolvenix {

class TFileForm;

inline const QString FinanceChargeExclusiveText = QStringLiteral(
    "All other users must be logged out of Tolvenix before processing finance charges.");

// What the finance-charge window hands its run. Null dates stand for 12/31/9999.
struct FinanceChargeInput {
    QString billingCode;
    QDate effectiveDate;   // date of the charge line; later lines are not counted
    QDate chargesThrough;  // charges dated later are not counted
    double ratePercent = 0;
    double minimumBalance = 0.01;
    double minimumCharge = 0;
    PatientSelection patients;
};

// `TFinanceChargeForm.Process`: charges a percentage of each selected patient's open amount
// onto the patient's last open bill. Holds the bill and line files exclusively (their shared
// components are closed for the run and opened again after it). Each patient is written in a
// fixed order (line, bill, patient, responsible party); a patient that already has a line of
// the billing code on the effective date was charged by an earlier run for this period and is
// passed over, so a run stopped by a failure or a cancel can simply be started again.
class FinanceChargeRun {
public:
    FinanceChargeRun(TFileForm& files, RunProgress& progress);
    RunOutcome Process(const FinanceChargeInput& input);

private:
    TFileForm& m_files;
    RunProgress& m_progress;
};

}  // namespace tolvenix
