/*
 * Records rows before a rule changes them, and puts them back latest first. take copies the stored
 * record bytes once per cursor and record number, added marks an appended row for deletion, and
 * restore writes back only the non-memo fields that differ, through each cursor's own edit and
 * post.
 */
#include "core/data/row_snapshots.h"

#include <cstring>

namespace tolvenix {

db::Status RowSnapshots::take(db::Cursor& cursor, uint32_t recno) {
    // A second take of the same row keeps the first bytes, so the row goes back to its state
    // before any change.
    for (const Row& row : m_rows)
        if (row.cursor == &cursor && row.recno == recno) return {};
    if (db::Status s = cursor.goTo(recno); !s) return s;
    const uint8_t* bytes = cursor.recordBytes();
    m_rows.push_back({&cursor, recno, false, {bytes, bytes + cursor.layout().recordLength}});
    return {};
}

void RowSnapshots::added(db::Cursor& cursor, uint32_t recno) {
    m_rows.push_back({&cursor, recno, true, {}});
}

db::Status RowSnapshots::restore() {
    db::Status first;
    // Walking in reverse undoes the latest change first, and a failure does not stop the remaining
    // rows.
    for (auto row = m_rows.rbegin(); row != m_rows.rend(); ++row)
        if (db::Status s = restore(*row); !s && first.ok()) first = s;
    return first;
}

db::Status RowSnapshots::restore(const Row& row) {
    db::Cursor& c = *row.cursor;
    if (db::Status s = c.goTo(row.recno); !s) return s;
    if (row.added) return c.deleteRecord();
    if (db::Status s = c.edit(); !s) return s;
    const db::RecordLayout& layout = c.layout();
    bool changed = false;
    for (int f = 0; f < c.fieldCount(); ++f) {
        const uint32_t at = layout.offsets[size_t(f)];
        if (c.fieldDef(f).isMemo() ||
            std::memcmp(c.recordBytes() + at, row.bytes.data() + at, c.fieldDef(f).length) == 0)
            continue;
        changed = true;
        if (db::Status s = c.setStoredBytes(f, row.bytes.data()); !s) {
            c.cancel();
            return s;
        }
    }
    // A row whose fields already match is cancelled rather than posted.
    if (!changed) {
        c.cancel();
        return {};
    }
    if (db::Status s = c.post(); !s) {
        c.cancel();
        return s;
    }
    return {};
}

}  // namespace tolvenix
