/*
 * Keeps a private read-only cursor on one table's file, opened on the first query and refreshed on
 * each later one, so checks see rows the shared cursors filter out.
 */
#include "patients/keys/code_lookup.h"

#include <QFile>

#include "patients/keys/key_builder.h"

namespace tolvenix {

CodeLookup::CodeLookup(TFileForm& files, int table, const char* tag)
    : m_files(files), m_table(table), m_tag(tag) {}

CodeLookup::~CodeLookup() = default;

db::Status CodeLookup::open() {
    // Later calls refresh the cursor already open instead of opening the file again.
    if (m_cursor) return m_cursor->refresh();
    auto opened = db::Cursor::open(QFile::encodeName(m_files.tableFile(m_table)).toStdString(),
                                   db::AccessMode::ReadOnly);
    if (!opened) return opened.status();
    // The cursor is kept only once its tag is set, so after a failed setIndex the next call tries
    // the whole open again.
    if (db::Status s = (*opened)->setIndex(m_tag); !s) return s;
    m_cursor = std::move(*opened);
    return {};
}

db::Result<bool> CodeLookup::onFile(const QString& code) {
    if (db::Status s = open(); !s) return s;
    KeyBuilder key;
    key.field(*m_cursor, m_tag, code.toStdString());
    return SeekKey(*m_cursor, m_tag, key);
}

db::Result<QString> CodeLookup::greatest() {
    if (db::Status s = open(); !s) return s;
    if (db::Status s = m_cursor->last(); !s) return s;
    // An empty file gives an empty string, not an error.
    if (m_cursor->isEmpty() || m_cursor->eof()) return QString();
    return QString::fromStdString(m_cursor->asString(m_tag));
}

}  // namespace tolvenix
