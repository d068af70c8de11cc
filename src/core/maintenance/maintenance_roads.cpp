#include "core/maintenance_roads.h"

#include "core/dbase_conversion.h"
#include "core/file_form_tables.h"
#include "core/maintenance_seams.h"
#include "core/paths.h"

namespace tolvenix {

namespace {

// The run window for the length of one run.
class ProgressWindow {
public:
    explicit ProgressWindow(const MaintenanceWindows& windows) : m_windows(windows) {
        if (m_windows.showProgress) m_shown = m_windows.showProgress();
    }
    ~ProgressWindow() {
        if (m_shown && m_windows.closeProgress) m_windows.closeProgress();
    }
    MaintenanceProgress& progress() { return m_shown ? *m_shown : m_none; }

private:
    const MaintenanceWindows& m_windows;
    MaintenanceProgress* m_shown = nullptr;
    MaintenanceProgress m_none;
};

}  // namespace

bool RunBalanceReset(TFileForm& files, bool ask, const MaintenanceWindows& windows) {
    FileFormTables tables(files);
    MaintenanceRunGuard guard;
    if (!guard.active()) return false;
    // The question comes before the window.
    if (ask && !BalanceReset::Confirm()) return false;
    ProgressWindow window(windows);
    BalanceReset reset(tables, window.progress(), windows.duplicateBills);
    return reset.Run(false);
}

bool RunMaintenance(TFileForm& files, MaintenanceMode mode, const TableTicks& ticks,
                    const MaintenanceWindows& windows) {
    FileFormTables tables(files);
    ProgressWindow window(windows);
    MaintenanceHooks hooks = windows.hooks;
    hooks.resetBalances = [&] {
        BalanceReset reset(tables, window.progress(), windows.duplicateBills);
        return reset.Run(false);
    };
    MaintenanceRun run(tables, window.progress(), hooks);
    return run.Process(mode, ticks);
}

void InstallMaintenanceSeams(TFileForm& files, MaintenanceWindows windows) {
    Maintenance().convertFromDBase = [&files, windows] {
        if (!windows.confirmUpdate || !windows.confirmUpdate()) return false;
        FileFormTables tables(files);
        ProgressWindow window(windows);
        return DBaseConversion(tables, window.progress(), DataDir(), DataPrefix()).Run();
    };
    Maintenance().updateData = [&files, windows](const QList<int>& chosen) {
        if (!windows.confirmUpdate || !windows.confirmUpdate()) return false;
        TableTicks ticks{};
        for (int table : chosen) {
            if (table >= 1 && table <= TableNo::Count) ticks[size_t(table - 1)] = true;
        }
        return RunMaintenance(files, MaintenanceMode::Rebuild, ticks, windows);
    };
    Maintenance().repairTable = [&files, windows](int table) {
        TableTicks ticks{};
        if (table >= 1 && table <= TableNo::Count) ticks[size_t(table - 1)] = true;
        if (!windows.chooseTables || !windows.chooseTables(ticks)) return false;
        return RunMaintenance(files, MaintenanceMode::Rebuild, ticks, windows);
    };
}

}  // namespace tolvenix
