/*
 * Connects the opening's windows to maintenance runs. Each entry point builds FileFormTables over
 * the data module and shows the run window through ProgressWindow for as long as the run lasts. It
 * then hands that window's progress to a MaintenanceRun, to the balance reset seam or to the dBase
 * conversion. InstallMaintenanceSeams stores lambdas in the shared seams that ask the user first,
 * then call RunMaintenance or RunBalanceReset. Those lambdas hold `files` by reference, so it must
 * outlive every call of a seam.
 */
#include "core/maintenance/maintenance_roads.h"

#include "core/data/file_form_tables.h"
#include "core/data/paths.h"
#include "core/maintenance/dbase_conversion.h"
#include "core/maintenance/maintenance_seams.h"
#include "core/shell/messages.h"

namespace tolvenix {

namespace {

// The run window for the length of one run.
class ProgressWindow {
public:
    explicit ProgressWindow(const MaintenanceWindows& windows) : m_windows(windows) {
        // With no showProgress, or when it gives nullptr, progress() falls back to m_none, so a
        // run always has a progress to report to.
        if (m_windows.showProgress) m_shown = m_windows.showProgress();
    }
    ~ProgressWindow() {
        // Closes only a window this object opened.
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
    const MaintenanceSeams& seams = Maintenance();
    // Both seams must be filled; otherwise the reset is reported unavailable before the run guard
    // is taken.
    if (!seams.resetBalances || !seams.confirmBalanceReset) {
        Messages::error(kBalanceResetUnavailableMessage);
        return false;
    }
    FileFormTables tables(files);
    MaintenanceRunGuard guard;
    if (!guard.active()) return false;
    // The question comes before the window.
    if (ask && !seams.confirmBalanceReset()) return false;
    ProgressWindow window(windows);
    return seams.resetBalances(tables, window.progress());
}

bool RunMaintenance(TFileForm& files, MaintenanceMode mode, const TableTicks& ticks,
                    const MaintenanceWindows& windows) {
    FileFormTables tables(files);
    ProgressWindow window(windows);
    MaintenanceHooks hooks = windows.hooks;
    // The run's reset reuses this run's tables and window, captured by reference; both are
    // declared before run and so outlive it. The seam is looked up at call time, so one filled
    // after this point still counts.
    hooks.resetBalances = [&] {
        if (!Maintenance().resetBalances) {
            Messages::error(kBalanceResetUnavailableMessage);
            return false;
        }
        return Maintenance().resetBalances(tables, window.progress());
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
            // Numbers outside 1..Count are passed by; table 3, for example, sets ticks[2].
            if (table >= 1 && table <= TableNo::Count) ticks[size_t(table - 1)] = true;
        }
        return RunMaintenance(files, MaintenanceMode::Rebuild, ticks, windows);
    };
    Maintenance().finishOwedReset = [&files, windows] {
        return RunBalanceReset(files, false, windows);
    };
    Maintenance().repairTable = [&files, windows](int table) {
        TableTicks ticks{};
        if (table >= 1 && table <= TableNo::Count) ticks[size_t(table - 1)] = true;
        if (!windows.chooseTables || !windows.chooseTables(ticks)) return false;
        // The opening asked about this table's damage already.
        MaintenanceWindows repair = windows;
        // processTable skips the damaged-file warning for this table and goes straight to its
        // copy.
        repair.hooks.repairAccepted = table;
        return RunMaintenance(files, MaintenanceMode::Rebuild, ticks, repair);
    };
}

}  // namespace tolvenix
