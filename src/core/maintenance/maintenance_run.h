#pragma once

#include <QString>
#include <array>

#include "core/data/data_dictionary.h"
#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

class RecordCopyPlan;
class RecordRepairs;

// The three maintenance runs over the tables ticked in the rebuild list.
enum class MaintenanceMode { Reindex = 0, Rebuild = 1, Pack = 2 };

// Entry n - 1 stands for table n.
using TableTicks = std::array<bool, TableNo::Count>;

// The engine of `TReindexForm.Process`: reindexes, rebuilds (record by record, repairing on the
// way, with the data module's rules on post) or packs each ticked table, holding the practice
// record's table exclusively for the whole run so that no other workstation is in the practice.
class MaintenanceRun {
public:
    MaintenanceRun(PracticeTables& tables, MaintenanceProgress& progress,
                   MaintenanceHooks hooks = {});

    // True when no step failed. Refused (false, nothing touched) while another run is active.
    bool Process(MaintenanceMode mode, const TableTicks& ticked);

    // The bill lines were rebuilt in the last run (so their totals were reset).
    bool billLinesRebuilt() const { return m_billLinesRebuilt; }

private:
    enum class Outcome { Done, Failed };

    Outcome processTable(int table);
    Outcome reindexTable(int table);
    Outcome copyTable(int table, bool damaged, int rowCount);
    // The copy of each old record into the new table; false when the old data could not be
    // read to its end. `lastRead` is the record number of the last row read.
    bool copyRecords(int table, db::Cursor& old, db::Cursor& fresh, bool damaged, int rowCount,
                     uint32_t* lastRead);
    void copyOneRecord(const RecordCopyPlan& plan, RecordRepairs& repairs, int table,
                       db::Cursor& old, db::Cursor& fresh, bool* reported);
    // Builds every tag of a new table from its rows.
    db::Status reindexNewTable(const QString& path);
    // Opens the shared components the rules on post and the repairs of a table read; gives
    // the ones it opened.
    QList<int> openHelperTables(int table);
    // Opens the table again as it was before the run (with its filter); a failure is told
    // here, and gives false.
    bool restoreTable(int table, bool wasOpen, const std::string& filter);
    // Puts the old set of `table` back from `work` after its replacement failed for `reason`,
    // and says so.
    Outcome undoReplacement(int table, const QString& work, const QString& reason);
    QString workBase(int table) const;
    // A work set an earlier run left: settled by its marker (with a message), else moved aside.
    db::Status settleLeftoverWorkSet(const QString& work);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
    MaintenanceHooks m_hooks;
    MaintenanceMode m_mode = MaintenanceMode::Reindex;
    bool m_barVisible = false;
    bool m_billLinesRebuilt = false;
    db::Status m_writeFailure;  // the new table could not be written: the copy stops
};

}  // namespace tolvenix
