#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "core/maintenance/maintenance_tables.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The repairs a rebuild makes to each record of one table before posting it into the new file.
// The row (in insert) has the old values copied in; the look-ups go through the shared
// components the run opened. What they find in tables the copy does not write (a bill-line
// code, the bill the previous line found) is remembered for the next rows.
class RecordRepairs {
public:
    RecordRepairs(int table, PracticeTables& tables) : m_table(table), m_tables(tables) {}
    // False when the record is to be dropped; a look-up that failed is the failure (the copy
    // stops: the row itself is sound).
    db::Result<bool> repair(db::Cursor& row);

private:
    db::Result<bool> repairBillLine(db::Cursor& line);
    // The date of the bill numbered `invoice`, none when it is not on file (as the bills'
    // component shows them), or the failure of a search that could not tell. The bills are
    // read once, in file order, not sought per line.
    db::Result<std::optional<int32_t>> findBill(db::Cursor& bills, double invoice);
    // The same by a seek, when the bills could not be read through.
    db::Result<std::optional<int32_t>> seekBill(db::Cursor& bills, double invoice);

    int m_table;
    PracticeTables& m_tables;
    // Code -> its CODE_TYPE and DESC, or none when the code is not on file.
    std::map<std::string, std::optional<std::pair<QString, QString>>> m_codes;
    // Bill number -> DATE of its first row in file order (a seek's row), read at the first
    // look-up; bills made since are added.
    std::unordered_map<double, int32_t> m_bills;
    bool m_billsRead = false;
    bool m_billsMapped = false;
    // The DATE of the bill the look-ups last found or made: the row the bills stand on.
    int32_t m_standingDate = 0;
};

}  // namespace tolvenix
