#pragma once

#include <string>
#include <utility>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "patients/keys/key_builder.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Puts a shared cursor back on the order it had when this was made (a look-up through another
// tag must not leave a window's list in a strange order). The look-up ends with restore(), whose
// failure (the cursor's next reads would come in the wrong order) its caller tells. A road that
// leaves early is already telling a failure of its own: there the order is put back without a
// word, as the last thing the look-up does.
class KeptOrder {
public:
    explicit KeptOrder(db::Cursor* cursor)
        : m_cursor(cursor), m_tag(cursor ? cursor->indexName() : std::string()) {}
    ~KeptOrder() {
        if (m_cursor && m_cursor->indexName() != m_tag) (void)m_cursor->setIndex(m_tag);
    }
    KeptOrder(const KeptOrder&) = delete;
    KeptOrder& operator=(const KeptOrder&) = delete;

    [[nodiscard]] db::Status restore() {
        db::Cursor* cursor = std::exchange(m_cursor, nullptr);
        if (!cursor || cursor->indexName() == m_tag) return {};
        return cursor->setIndex(m_tag);
    }

private:
    db::Cursor* m_cursor;
    std::string m_tag;
};

// Opens a shared table of the data module for one service when it is closed, and closes it
// again afterwards (the task, estimate line and image files are not always open).
class TableOpenedForUse {
public:
    TableOpenedForUse(TFileForm& files, int table)
        : m_files(files), m_table(table), m_opened(!files.isOpen(table)) {
        if (m_opened) m_status = files.openTable(table);
    }
    ~TableOpenedForUse() {
        if (m_opened) m_files.closeTable(m_table);
    }
    TableOpenedForUse(const TableOpenedForUse&) = delete;
    TableOpenedForUse& operator=(const TableOpenedForUse&) = delete;

    const db::Status& status() const { return m_status; }
    db::Cursor* cursor() { return m_files.table(m_table); }

private:
    TFileForm& m_files;
    int m_table;
    bool m_opened;
    db::Status m_status;
};

// Whether a visible row's key on `tag` begins with `prefix` (the cursor keeps its order).
inline db::Result<bool> AnyRowWithKey(db::Cursor& cursor, const char* tag,
                                      const KeyBuilder& prefix) {
    KeptOrder kept(&cursor);
    auto found = SeekKey(cursor, tag, prefix, db::SeekMode::Partial);
    if (db::Status back = kept.restore(); found && !back) return back;
    return found;
}

}  // namespace tolvenix
