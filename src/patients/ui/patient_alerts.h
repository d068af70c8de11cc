#pragma once

#include <functional>

#include "patients/reminders/check_recall.h"

namespace tolvenix::ui {

// The "Patient Alert" dialog for one alert: whether "Remove Alert" was ticked. The reminders'
// windows install it; until then no alert is shown.
using PatientAlertDialog = std::function<bool(const PatientAlert&)>;
void SetPatientAlertDialog(PatientAlertDialog dialog);

// TAlertForm.CheckRecall: the patient's due alerts of `kind` ("L" look-up, "A" appointment),
// each in the dialog, removed when asked.
void ShowPatientAlerts(TFileForm& files, const QString& patient, const QString& kind);

}  // namespace tolvenix::ui
