/*
 * Helpers that let rules on post check that a table is open and find rows by exact key on a given
 * index tag. A find returns record number 0 when nothing matches.
 */
#include "core/data/rules/rules_on_post_seek.h"

#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/data/file_form.h"

namespace tolvenix::rules_detail {

db::Status OpenForRule(const TFileForm& files, int table) {
    if (files.isOpen(table)) return {};
    const QString path = files.tableFile(table);
    // A table with no path or no file on disk passes, so the caller's null-cursor check skips its
    // work; only a file that exists but is not open is an error.
    if (path.isEmpty() || !files.FileSystem->exists(QFile::encodeName(path).toStdString()))
        return {};
    return {db::ErrorKind::Invalid,
            "The " + FileDescription(table).toLower().toStdString() +
                " file is not open, so this cannot be saved now. Close the windows that use "
                "it, or start the program again, and try once more."};
}

namespace {

db::Result<uint32_t> find(db::Cursor& cursor, const char* tag, const db::IndexKey& key) {
    // The tag is switched only when it differs, and the cursor stays on that index afterwards.
    if (cursor.indexName() != tag)
        if (db::Status s = cursor.setIndex(tag); !s) return s;
    auto found = cursor.seek(key, db::SeekMode::Exact);
    if (!found) return found.status();
    return *found ? cursor.recordNumber() : 0u;
}

}  // namespace

db::Result<uint32_t> FindByText(db::Cursor& cursor, const char* tag, std::string_view key) {
    return find(cursor, tag, db::IndexKey::text(key));
}

db::Result<uint32_t> FindByNumber(db::Cursor& cursor, const char* tag, double key) {
    return find(cursor, tag, db::IndexKey::number(key));
}

db::Result<bool> NumberKeyOnFile(db::Cursor& cursor, const char* tag, double key) {
    // The seek runs on a separate read-only cursor, so the caller's cursor keeps its position and
    // index.
    auto plain = db::Cursor::open(cursor.table().path(), db::AccessMode::ReadOnly,
                                  cursor.table().fileSystem());
    // A table this program holds exclusively is seen whole by the caller's own cursor.
    if (!plain && plain.status().kind() == db::ErrorKind::InUse) return false;
    if (!plain) return plain.status();
    auto found = find(**plain, tag, db::IndexKey::number(key));
    if (!found) return found.status();
    return *found != 0;
}

}  // namespace tolvenix::rules_detail
