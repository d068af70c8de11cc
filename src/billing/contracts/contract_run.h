#pragma once

#include <QDate>
#include <QString>

#include "billing/finance/patient_selection.h"
#include "billing/finance/run_progress.h"

namespace tolvenix {

class TFileForm;

inline const QString ContractExclusiveText = QStringLiteral(
    "All other users must be logged out of Tolvenix before processing contract payments.");

// What the contract window hands its run.
struct ContractInput {
    QString billingCode;
    QDate effectiveDate;     // date of the new bills and lines; null: the current date
    QDate lastChargeBefore;  // only contracts last billed on or before it
    PatientSelection patients;
};

// `TContractForm.Process`: bills the next instalment of each selected patient's contract as a
// new bill with one charge line. Holds the patient, bill and line files exclusively (their
// shared components are closed for the run and opened again after it). Each patient is written
// in a fixed order (bill, line, patient, responsible party); a patient that already has a line
// of the billing code on the effective date is passed over, so a stopped run can be restarted
// without billing an instalment twice.
class ContractRun {
public:
    ContractRun(TFileForm& files, RunProgress& progress);
    RunOutcome Process(const ContractInput& input);

private:
    TFileForm& m_files;
    RunProgress& m_progress;
};

}  // namespace tolvenix
