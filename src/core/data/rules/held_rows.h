#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "tolvenix/db/cursor.h"
#include "tolvenix/db/table.h"

namespace tolvenix {

// Record locks on every row a change will touch, taken before any of them changes (so a row
// held by another workstation leaves all of them untouched) and given back together when the
// holder goes. Locks are counted per program: the edit and post of each row take and give back
// their own meanwhile.
class HeldRows {
public:
    HeldRows() = default;
    HeldRows(const HeldRows&) = delete;
    HeldRows& operator=(const HeldRows&) = delete;
    ~HeldRows() {
        for (const auto& [table, recno] : m_held) table->unlockRecord(recno);
    }

    // Locks row `recno` of the cursor's table (0: no row, nothing to hold); Locked when another
    // workstation holds it.
    db::Status hold(db::Cursor& cursor, uint32_t recno) {
        if (recno == 0) return {};
        if (db::Status s = cursor.table().lockRecord(recno); !s) return s;
        m_held.emplace_back(&cursor.table(), recno);
        return {};
    }

private:
    std::vector<std::pair<db::Table*, uint32_t>> m_held;
};

}  // namespace tolvenix
