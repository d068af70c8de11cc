#pragma once

#include <QList>
#include <functional>

#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

// What the opening of a practice needs of the maintenance runs. The maintenance code installs
// these; while one is missing the opening says that the run is not available and fails.
struct MaintenanceSeams {
    // Converts an older dBase set of the practice; false when the user refused or it failed.
    std::function<bool()> convertFromDBase;
    // The data update: the update window, then a rebuild of `tables`. True only when the user
    // accepted and the rebuild completed.
    std::function<bool(const QList<int>& tables)> updateData;
    // The repair of a table that would not open: the rebuild list with only that table ticked,
    // then the rebuild run. True only when the user accepted and the rebuild completed.
    std::function<bool(int table)> repairTable;
    // The same repair for damage met while the practice is open (a change that found a broken
    // index page or memo file): run once the windows that hold the tables are closed.
    std::function<void(int table)> repairWhileOpen;
    // The balance reset a killed run left owed, in the run window: true when it ran through.
    std::function<bool()> finishOwedReset;
    // The balance reset is a billing rule; billing installs it. The question alone ("Reset
    // patient and bill balances?"), then the run over the tables, true when it ran through.
    std::function<bool()> confirmBalanceReset;
    std::function<bool(PracticeTables& tables, MaintenanceProgress& progress)> resetBalances;
};

// The program's seams (empty until the maintenance code installs them).
MaintenanceSeams& Maintenance();

}  // namespace tolvenix
