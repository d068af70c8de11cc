#pragma once

#include "core/data/file_form.h"
#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

// The maintenance runs' view of the data module: its shared cursors (with their rules on post)
// and the dictionary's file routines.
class FileFormTables : public PracticeTables {
public:
    explicit FileFormTables(TFileForm& files) : m_files(files) {}

    QString tableFile(int table) const override { return m_files.tableFile(table); }
    db::Cursor* cursor(int table) override { return m_files.table(table); }
    db::Status open(int table, const SharedOpen& how) override;
    void close(int table) override { m_files.closeTable(table); }
    db::Status createTableAndIndexes(int table) override;
    db::FileSystem& fileSystem() override { return *m_files.FileSystem; }

    TFileForm& files() { return m_files; }

private:
    TFileForm& m_files;
};

}  // namespace tolvenix
