#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// A pass that changes most rows of a table held exclusively, written as one whole-table
// rewrite (db::Table::stageRewrite: new files beside, synced, swapped in as part of a set)
// instead of a post per row. Each row is edited through the table's own cursor as for a post,
// with its rules on post; the bytes that changed are kept until stage().
class TableRewrite {
public:
    explicit TableRewrite(db::Cursor& cursor) : m_cursor(cursor) {}

    // Moves to `recno` and starts its edit; NotFound when the cursor does not show the row.
    db::Status edit(uint32_t recno);
    // Ends the edit edit() began, `s` being what its setters gave: when that and the rules on
    // post succeed, the row's changed bytes are kept and `look` sees the row as it will be
    // written. The file is not changed here.
    db::Status keep(db::Status s, const std::function<void(db::Cursor&)>& look = {});
    // The rows kept, in the order they were kept.
    const std::vector<uint32_t>& rows() const { return m_rows; }
    // Writes every row kept, in two steps so that the rewrites of several tables are put in
    // place as one set: stage() writes the new files and adds them to `set`; end() follows
    // db::swapInFiles of the set, whose status is `swapped`. When that fails the table is as it
    // was.
    db::Status stage(db::SwapSet& set);
    db::Status end(db::Status swapped);

private:
    struct Span {
        uint32_t recno;
        uint32_t offset;
        uint32_t length;
        size_t at;  // in m_bytes
    };

    db::Cursor& m_cursor;
    std::vector<uint8_t> m_before;
    std::vector<Span> m_spans;
    std::vector<uint8_t> m_bytes;
    std::vector<uint32_t> m_rows;
    bool m_staged = false;
};

}  // namespace tolvenix
