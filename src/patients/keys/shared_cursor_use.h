#pragma once

#include <string>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "patients/keys/key_builder.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Puts a shared cursor back on the order it had when this was made (a look-up through another
// tag must not leave a window's list in a strange order).
class KeptOrder {
public:
    explicit KeptOrder(db::Cursor* cursor)
        : m_cursor(cursor), m_tag(cursor ? cursor->indexName() : std::string()) {}
    ~KeptOrder() {
        // A failure leaves the cursor on the look-up's tag, where its next reads would succeed
        // in the wrong order: it is told.
        if (m_cursor && m_cursor->indexName() != m_tag) ReportFailure(m_cursor->setIndex(m_tag));
    }
    KeptOrder(const KeptOrder&) = delete;
    KeptOrder& operator=(const KeptOrder&) = delete;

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
    return SeekKey(cursor, tag, prefix, db::SeekMode::Partial);
}

}  // namespace tolvenix
