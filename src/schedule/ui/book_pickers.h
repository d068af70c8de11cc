#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// The pick-only lists the appointment book's windows open for a code. Each gives the chosen
// code, or nullopt when none was chosen, and leaves the shared cursor on the chosen row.

// The employee list (window 5). With `scheduledOnly` it holds only the employees kept in the
// book for the time it is shown (the shared cursor's filter is restored afterwards).
std::optional<QString> PickBookEmployee(TFileForm& files, QWidget* parent, bool scheduledOnly);

// The patient list (window 70), made for this use.
std::optional<QString> PickBookPatient(TFileForm& files, QWidget* parent);

}  // namespace tolvenix::ui
