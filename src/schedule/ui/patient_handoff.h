#pragma once

#include <QString>
#include <functional>

#include "core/security/rights.h"

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// The patients right the book's "Go to Patient" asks for.
inline constexpr int kBookPatientsRight = 6;
inline constexpr int kBookPatientFormNumber = 69;

// "Go to Patient" of the appointment book: the rights test, the appointment's patient looked
// up on file, then the patient window made through `ensureForm` and set up on that patient.
// Refusals are reported through the message facade; whether the window was opened.
bool OpenAppointmentPatient(TFileForm& files, const QString& patient,
                            const std::function<Clearance(int right)>& hasClearance,
                            const std::function<QWidget*(int)>& ensureForm);

}  // namespace tolvenix::ui
