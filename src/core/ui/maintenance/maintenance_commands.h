#pragma once

#include <functional>

#include "core/data/file_form.h"

namespace tolvenix::ui {

class TMainForm;

// What the maintenance commands need beyond the main window and the data module; the pieces
// that do not exist yet stay empty.
struct MaintenanceShell {
    // The backup window in the mode that leaves the practice tables alone (update window).
    std::function<void()> backupForUpdate;
    // The appointment book: stops its timer and closes its employee cursor (true when it did);
    // the resume re-binds the cursor to the practice's employee file and starts the timer.
    std::function<bool()> suspendAppointmentBook;
    std::function<void()> resumeAppointmentBook;
    // The employee logon after another practice opened, when it has employees.
    std::function<bool()> hasEmployees;
    std::function<void()> showLogon;
};

// Wires the maintenance runs, the balance reset, Open Practice and Default System Date into
// the main window (Rebuild Indexes, Rebuild Data, Pack Data, Reset Balances, Open Practice,
// Default System Date), makes windows 3 and 95 numbered windows, and fills the data module's
// maintenance seams (dBase conversion, data update, repair). Call once, before the practice
// opens.
void InstallMaintenanceCommands(TMainForm& main, TFileForm& files, MaintenanceShell shell = {});

}  // namespace tolvenix::ui
