#pragma once

#include <functional>

#include "core/data/file_form.h"
#include "core/maintenance/maintenance_run.h"

namespace tolvenix {

// The windows the maintenance roads of the opening show, and the shell around the runs.
struct MaintenanceWindows {
    // The update window ("Tolvenix 5.00 Update"): true on OK.
    std::function<bool()> confirmUpdate;
    // The rebuild list (window 95) shown with these ticks; true on OK with a tick (13).
    std::function<bool(TableTicks& ticks)> chooseTables;
    // The run window (window 3), shown without waiting; nullptr runs without one.
    std::function<MaintenanceProgress*()> showProgress;
    std::function<void()> closeProgress;
    MaintenanceHooks hooks;
};

// Runs a maintenance run over the data module's tables in the run window; the balance reset
// that follows a rebuild of the bill lines runs in it too.
bool RunMaintenance(TFileForm& files, MaintenanceMode mode, const TableTicks& ticks,
                    const MaintenanceWindows& windows);
// The balance reset of the menu (asking first) or of a run (asking nothing).
bool RunBalanceReset(TFileForm& files, bool ask, const MaintenanceWindows& windows);

// Fills the data module's maintenance seams: the dBase conversion, the data update, the
// repair of a table that will not open and the balance reset a killed run left owed.
void InstallMaintenanceSeams(TFileForm& files, MaintenanceWindows windows);

}  // namespace tolvenix
