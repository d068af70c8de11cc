#pragma once

#include <memory>

#include "core/maintenance/maintenance_progress.h"
#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

// The conversion of an older data set kept in dBase files (DBF with DBT memos and MDX indexes)
// into the current tables, ending with VERSION 5004 in the practice record. The original files
// of each table are kept under a backup name beside the new ones; nothing is deleted.
class DBaseConversion {
public:
    // The dBase files are the practice's own (dataDir + dataPrefix + two digits); each converts
    // into the file its table is bound to, which under FORMSETUP is FORMS1/FORMS2 for the
    // report tables.
    DBaseConversion(PracticeTables& tables, MaintenanceProgress& progress, QString dataDir,
                    QString dataPrefix);

    // Converts every table that has a dBase file. False when a table could not be converted
    // (its original files are then back in place or kept, and VERSION is not written).
    bool Run();

    // The practice has tables of an older dBase set waiting (an MDX without our CDX beside it):
    // a conversion not begun, or one left half done.
    static bool Pending(const QString& dataDir, const QString& dataPrefix);

private:
    // The dBase file of a table, empty when it has none.
    QString dbaseFile(int table) const;
    // Holds the practice record alone: through its shared component when it is of the
    // current kind, else as a file (m_held).
    db::Status holdPractice();
    bool convertTable(int table, const QString& dbasePath);
    db::Status copyRows(int table, db::Cursor& from, db::Cursor& to);
    // VERSION 5004 in the practice record.
    static db::Status stampVersion(db::Cursor& firm);

    PracticeTables& m_tables;
    MaintenanceProgress& m_progress;
    QString m_dataDir;
    QString m_dataPrefix;
    std::unique_ptr<db::File> m_held;
    // The practice record converted from dBase, held alone from its making to the run's end.
    std::unique_ptr<db::Cursor> m_newFirm;
};

}  // namespace tolvenix
