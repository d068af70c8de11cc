#pragma once

#include <QString>
#include <optional>

class QWidget;

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

// The employee list (window 5) as the book's views show it: the chosen employee's code, or
// nullopt when none was chosen. With `scheduledOnly` the list holds only the employees kept in
// the book for the time it is shown (the shared cursor's filter is restored afterwards).
std::optional<QString> PickViewEmployee(TFileForm& files, QWidget* parent, bool scheduledOnly);

}  // namespace tolvenix::ui
