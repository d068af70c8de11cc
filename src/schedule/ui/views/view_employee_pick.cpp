/*
 * Narrows the shared Employee cursor to scheduled rows, joined by AND with any filter already set,
 * while the list is shown. Afterwards it puts the earlier filter back, or clears the filter when
 * there was none.
 */
#include "schedule/ui/views/view_employee_pick.h"

#include "core/data/file_form.h"
#include "patients/ui/lists/employee_list.h"

namespace tolvenix::ui {

std::optional<QString> PickViewEmployee(TFileForm& files, QWidget* parent, bool scheduledOnly) {
    db::Cursor* employees = files.Employee.get();
    // Without an Employee cursor no list is shown.
    if (!employees) return std::nullopt;
    const std::string before = employees->filter();
    if (scheduledOnly) {
        const std::string scheduled = before.empty() ? std::string("SCHEDULE = TRUE")
                                                     : "(" + before + ") AND SCHEDULE = TRUE";
        (void)employees->setFilter(scheduled);
    }
    std::optional<QString> chosen = TEmployeeList::pick(files, parent);
    if (scheduledOnly) {
        if (before.empty())
            employees->clearFilter();
        else
            (void)employees->setFilter(before);
    }
    return chosen;
}

}  // namespace tolvenix::ui
