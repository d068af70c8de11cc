#pragma once

#include <QString>
#include <array>

#include "core/data/data_dictionary.h"
#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

class MaintenanceRunRecord;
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

    // A failure that says nothing of a table's bytes (the system refused a read or write, or
    // another program holds the file): never taken for damage.
    static bool RefusedBySystem(const db::Status& status);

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
    // Keeps a completed replacement's old set for recovery (as .OLD, or under the work name
    // when it cannot move), telling any failure; gives where it is.
    QString keepOldData(const QString& work);
    // Builds every tag of a new table from its rows.
    db::Status reindexNewTable(const QString& path);
    // Opens the shared components the rules on post and the repairs of a table read; gives
    // the ones it opened, or the failure of one (the others are closed again).
    db::Result<QList<int>> openHelperTables(int table);
    // Opens the table again as it was before the run (with its filter); a failure is told
    // here, and gives false.
    bool restoreTable(int table, bool wasOpen, const std::string& filter);
    // Puts the old set of `table` back from `work` after its replacement failed for `reason`,
    // and says so.
    Outcome undoReplacement(int table, const QString& work, const QString& reason);
    QString workBase(int table) const;
    // The table under way is complete (its new set is in place, or will be put in place by the
    // next opening): the run's record counts it from here, so a kill before the record is
    // written again never counts one table fewer than were done.
    void noteTableComplete();
    // A work set an earlier run left: settled by its marker (with a message), else moved aside.
    db::Status settleLeftoverWorkSet(const QString& work);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
    MaintenanceHooks m_hooks;
    MaintenanceMode m_mode = MaintenanceMode::Reindex;
    bool m_barVisible = false;
    MaintenanceRunRecord* m_record = nullptr;  // the run's record while a table is under way
    int m_recordDone = 0;                      // the count the table under way makes
    QString m_recordTable;                     // the file name of the table under way
    bool m_recordNoted = false;
    db::Status m_recordFailure;  // the record could not be written
    bool m_billLinesRebuilt = false;
    // The rebuild of the bill lines stopped at unreadable rows: the rest are only in the old
    // data, so the totals are not reset from the part copied.
    bool m_billLinesCutShort = false;
    // Rows of the table under way left out as damaged: they are only in the old data.
    int m_damagedRows = 0;
    // A failure outside the rows being copied (the new table could not be written, a read
    // refused by the system, a table the rules read not there): the copy stops and the table
    // is left as it was.
    db::Status m_stopFailure;
};

}  // namespace tolvenix
