#pragma once

#include "core/maintenance_progress.h"
#include "core/maintenance_tables.h"

namespace tolvenix {

// The conversion of an older data set kept in dBase files (DBF with DBT memos and MDX indexes)
// into the current tables, ending with VERSION 5004 in the practice record. The original files
// of each table are kept under a backup name beside the new ones; nothing is deleted.
class DBaseConversion {
public:
    DBaseConversion(PracticeTables& tables, MaintenanceProgress& progress);

    // Converts every table that has a dBase file. False when a table could not be converted
    // (its original files are then back in place or kept, and VERSION is not written).
    bool Run();

    // The practice has an older dBase set waiting: prefix + "02.MDX" without prefix + "02.CDX".
    static bool Pending(const QString& dataDir, const QString& dataPrefix);

private:
    bool convertTable(int table, const QString& dbasePath);
    db::Status copyRows(int table, db::Cursor& from, db::Cursor& to);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
};

}  // namespace tolvenix
