#pragma once

#include <QString>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "core/maintenance/maintenance_tables.h"

namespace tolvenix {

// The repairs a rebuild makes to each record of one table before posting it into the new file.
// The row (in insert) has the old values copied in; the look-ups go through the shared
// components the run opened. What they find in tables the copy does not write (a bill-line
// code, the bill the previous line found) is remembered for the next rows.
class RecordRepairs {
public:
    RecordRepairs(int table, PracticeTables& tables) : m_table(table), m_tables(tables) {}
    // False when the record is to be dropped.
    bool repair(db::Cursor& row);

private:
    bool repairBillLine(db::Cursor& line);
    bool findBill(db::Cursor& bills, double invoice);

    int m_table;
    PracticeTables& m_tables;
    // Code -> its CODE_TYPE and DESC, or none when the code is not on file.
    std::map<std::string, std::optional<std::pair<QString, QString>>> m_codes;
    // The bill row the last look-up found (0: none).
    double m_lastInvoice = 0;
    uint32_t m_lastBill = 0;
};

}  // namespace tolvenix
