#pragma once

#include <cstdint>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// The rows a rule on post changes besides its own row, as they were, so that they can be put
// back when the change they belong to is not completed (the row's own write failed, or a later
// row of the rule was refused). Each row should be held by a record lock until then.
class RowSnapshots {
public:
    // Remembers the row as stored (memos aside); the cursor moves to it.
    db::Status take(db::Cursor& cursor, uint32_t recno);
    // Remembers a row the change appended: putting back deletes it.
    void added(db::Cursor& cursor, uint32_t recno);
    // Puts the rows back, the latest first, each through its cursor's own post; the first
    // error, after trying them all.
    db::Status restore();

private:
    struct Row {
        db::Cursor* cursor = nullptr;
        uint32_t recno = 0;
        bool added = false;
        std::vector<uint8_t> bytes;
    };
    db::Status restore(const Row& row);

    std::vector<Row> m_rows;
};

}  // namespace tolvenix
