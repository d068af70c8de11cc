#pragma once

#include <QDate>
#include <QString>
#include <functional>

#include "billing/finance/patient_selection.h"
#include "billing/finance/run_progress.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

class TFileForm;
class WholePost;

// Stages into `post` the raise of CHARGES and BALANCE of the patient row under the cursor by
// `amount`.
db::Status ChargePatient(WholePost& post, db::Cursor& patients, double amount);

// Stages into `post` the raise of FAMILY_FEE and FAMILY_BAL of the responsible party of the
// patient under `patients` (its own row for "S", the patient row of CLIENT for "P", the
// guarantor's row of the shared Contact component for "G") by `amount`. A party that is not on
// file is left alone (nothing is staged for any other row). `patients` is back on the patient
// row afterwards.
db::Status ChargeResponsibleParty(WholePost& post, TFileForm& files, db::Cursor& patients,
                                  double amount);

// What a run's new charge line carries besides its bill, amount and date.
struct ChargeLine {
    double invoice = 0;
    QString employee;
    QString code;
    QString codeType;
    QString description;
    double amount = 0;
    int32_t date = 0;
};

// Stages into `post` a charge line for the patient under `patients` into `lines`: the patient's
// codes, the code's type, the next item number of the bill (known to be free), one unit, the
// aging date and the user stamp of the logged-on employee.
db::Status AppendChargeLine(WholePost& post, db::Cursor& lines, db::Cursor& patients,
                            const ChargeLine& line);

// Whether the patient already has a line of `code` dated `date` (sought on tag PATIENT of
// `lines`): a run that charged it for this period and stopped later.
db::Result<bool> AlreadyCharged(db::Cursor& lines, const QString& patient, const QString& code,
                                int32_t date);

// Why a run passed over the patients AlreadyCharged found, as the run's summary gives it.
QString AlreadyChargedReason(const QString& code, int32_t date);

// What one patient's step of a run wrote: nothing, or a charge of `amount`; `passedOver` when
// nothing was written because an earlier run charged the patient for this period.
struct PatientCharge {
    bool written = false;
    double amount = 0;
    bool passedOver = false;
};
using PatientStep = std::function<db::Result<PatientCharge>(const QString& patient)>;

// Walks the selected patients in code order with `patients` on each in turn: tells `progress`,
// stops at its cancel before the next patient, and runs `step`. A failing step ends the walk;
// the outcome names the patient where a failure or a cancel stopped it and counts the patients
// passed over.
RunOutcome ForEachPatient(db::Cursor& patients, const PatientSelection& selection,
                          RunProgress& progress, const PatientStep& step);

}  // namespace tolvenix
