/*
 * Implements the two FileFormTables methods that do more than forward to the data module.
 */
#include "core/data/file_form_tables.h"

#include "core/data/practice_table_files.h"

namespace tolvenix {

db::Status FileFormTables::open(int table, const SharedOpen& how) {
    // Closing first makes an open table reopen under the new mode, order and index choice instead
    // of staying as it was.
    m_files.closeTable(table);
    return m_files.openTable(table, {how.mode, how.defaultOrder, how.ignoreIndex});
}

db::Status FileFormTables::createTableAndIndexes(int table) {
    return CreateTableAndIndexes(m_files.tableFile(table), table, *m_files.FileSystem);
}

}  // namespace tolvenix
