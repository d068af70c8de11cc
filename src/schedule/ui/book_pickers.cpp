/*
 * Opens the employee and patient pick lists for the appointment book and turns the row each list
 * leaves the shared cursor on into a code. The employee picker narrows the shared employee
 * cursor's filter while its list is open, then puts the old filter and the chosen row back. The
 * patient picker builds its own list in pick-only mode and reads CODE from the patient cursor only
 * when the dialog was accepted.
 */
#include "schedule/ui/book_pickers.h"

#include "core/data/file_form.h"
#include "core/shell/messages.h"
#include "patients/ui/lists/employee_list.h"
#include "patients/ui/lists/patient_list.h"

namespace tolvenix::ui {

std::optional<QString> PickBookEmployee(TFileForm& files, QWidget* parent, bool scheduledOnly) {
    db::Cursor* employees = files.Employee.get();
    if (!employees) return std::nullopt;
    // The filter in force before the call, put back once the list closes so the cursor's other
    // users see the rows they saw before.
    const std::string before = employees->filter();
    if (scheduledOnly) {
        // An existing filter is wrapped in parentheses before the AND: "A OR B" becomes "(A OR B)
        // AND SCHEDULE = TRUE", so the OR cannot take in the new condition.
        const std::string scheduled = before.empty() ? std::string("SCHEDULE = TRUE")
                                                     : "(" + before + ") AND SCHEDULE = TRUE";
        Messages::statusError(employees->setFilter(scheduled));
    }
    std::optional<QString> chosen = TEmployeeList::pick(files, parent);
    if (scheduledOnly) {
        // Changing the filter can move the cursor, so the row the list left is taken first and
        // gone back to afterwards; zero means no row, and then no jump is made.
        const uint32_t row = employees->recordNumber();
        Messages::statusError(before.empty() ? employees->clearFilter()
                                             : employees->setFilter(before));
        if (row != 0) Messages::statusError(employees->goTo(row));
    }
    return chosen;
}

std::optional<QString> PickBookPatient(TFileForm& files, QWidget* parent) {
    db::Cursor* patients = files.Patient.get();
    if (!patients) return std::nullopt;
    TPatientList list(files, nullptr, parent);
    list.setPickOnly(true);
    list.exec();
    // A cancelled list or an empty patient table gives nullopt rather than a code read from no
    // row.
    if (list.ResultCode() != ResultDialog::kAccept || patients->isEmpty()) return std::nullopt;
    return QString::fromStdString(patients->asString("CODE")).trimmed();
}

}  // namespace tolvenix::ui
