/*
 * Holds a single program-wide alert dialog, replaced by each SetPatientAlertDialog call. It runs
 * the recall check through that dialog for a non-blank trimmed patient code and shows any failed
 * status. With no dialog set, nothing runs.
 */
#include "patients/ui/patient_alerts.h"

#include "core/shell/messages.h"

namespace tolvenix::ui {

namespace {

PatientAlertDialog& alertDialog() {
    static PatientAlertDialog dialog;
    return dialog;
}

}  // namespace

void SetPatientAlertDialog(PatientAlertDialog dialog) {
    alertDialog() = std::move(dialog);
}

void ShowPatientAlerts(TFileForm& files, const QString& patient, const QString& kind) {
    if (!alertDialog() || patient.trimmed().isEmpty()) return;
    if (db::Status s = CheckRecall(files, patient.trimmed(), kind, alertDialog()); !s)
        Messages::statusError(s);
}

}  // namespace tolvenix::ui
