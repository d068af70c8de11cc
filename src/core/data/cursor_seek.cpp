/*
 * Finds rows by index key and tells a search that failed apart from a key that is absent, so most
 * helpers return db::Result or db::Status rather than a bare value. SeekKey switches to the wanted
 * tag, scans row by row when the table lacks it, and can put the cursor's own order back on the
 * row found. The next-number helpers build on it.
 */
#include "core/data/cursor_seek.h"

#include <cmath>

#include "core/data/row_text.h"

namespace tolvenix {
namespace {

// Only a text key made of blanks, or of no characters at all, counts as blank; a number key never
// does.
bool isBlank(const db::IndexKey& key) {
    return key.kind == db::IndexKey::Kind::Text &&
           key.utf8.find_first_not_of(' ') == std::string::npos;
}

// The rows in the cursor's order, for a table without the tag: whether one has `key` in the
// field named as the tag.
db::Result<bool> scan(db::Cursor& cursor, std::string_view field, const db::IndexKey& key,
                      db::SeekMode mode) {
    // A field missing from the table finds nothing and leaves the cursor where it was.
    const int index = cursor.fieldIndex(field);
    if (index < 0) return false;
    const QString wanted = QString::fromStdString(key.utf8).trimmed();
    const auto matches = [&] {
        // Numbers match within 0.000001, so a stored 12.0000001 finds the key 12.
        if (key.kind == db::IndexKey::Kind::Number)
            return std::fabs(cursor.asNumber(index) - key.numberValue) < 0.000001;
        const QString value = Text(cursor, field);
        return mode == db::SeekMode::Partial ? value.startsWith(wanted) : value == wanted;
    };
    if (db::Status s = cursor.first(); !s) return s;
    // A match leaves the cursor on that row; no match leaves it past the end.
    while (!cursor.eof()) {
        if (matches()) return true;
        if (db::Status s = cursor.next(); !s) return s;
    }
    return false;
}

}  // namespace

db::Result<bool> SeekKey(db::Cursor& cursor, std::string_view tag, const db::IndexKey& key,
                         OrderAfterSeek after, db::SeekMode mode) {
    if (isBlank(key)) return false;
    const std::string own = cursor.indexName();
    // Already on the tag, a plain seek is enough and `after` has no order to put back.
    if (tag.empty() || own == tag) return cursor.seek(key, mode);
    if (db::Status s = cursor.setIndex(tag); !s) {
        // Only a missing tag with a text or number key falls back to scanning; any other failure
        // is returned as it is.
        const bool rowByRow =
            s.kind() == db::ErrorKind::NotFound &&
            (key.kind == db::IndexKey::Kind::Text || key.kind == db::IndexKey::Kind::Number);
        if (!rowByRow) return s;
        return scan(cursor, tag, key, mode);
    }
    auto sought = cursor.seek(key, mode);
    if (after == OrderAfterSeek::Sought) return sought;
    // The row number is read before the order changes. A 0 (nothing found) skips the goTo and
    // leaves the cursor unplaced.
    const uint32_t found = sought.ok() && *sought ? cursor.recordNumber() : 0;
    db::Status back = cursor.setIndex(own);
    if (back && found != 0) back = cursor.goTo(found);
    // A failure putting the order back outranks the seek's answer.
    if (!back) return back;
    return sought;
}

db::IndexKey TextKey(const QString& value) {
    return db::IndexKey::text(value.trimmed().toStdString());
}

std::string PaddedField(db::Cursor& cursor, std::string_view field, std::string_view value) {
    const int index = cursor.fieldIndex(field);
    // Field width 10 and value "AB" give "AB" and eight blanks, and a longer value is cut to 10.
    // An unknown field keeps the value's own length.
    const size_t width = index < 0 ? value.size() : cursor.fieldDef(index).length;
    std::string padded(value.substr(0, width));
    padded.resize(width, ' ');
    return padded;
}

db::Result<double> NumberAfterLast(db::Cursor& cursor, std::string_view field) {
    if (db::Status s = cursor.last(); !s) return s;
    if (cursor.eof() || cursor.isEmpty()) return 1.0;
    auto last = cursor.number(field);
    if (!last) return last.status();
    // A last row holding 12 gives 13.
    return *last + 1;
}

db::Status NumberAfterLastTaken(db::Cursor& cursor, const QString& what) {
    // IndexCorrupt is one of the kinds IsFileDamage counts, so this failure can lead to the repair
    // offer.
    return {db::ErrorKind::IndexCorrupt,
            "Index file of " + cursor.table().path() + " is damaged: " + what.toStdString() +
                ", the number after its last entry, is already on file"};
}

db::Status NumberIsFree(db::Cursor& cursor, const char* tag, const db::IndexKey& key,
                        const QString& what) {
    // Kept returns the cursor to its own tag once the check is done.
    auto found = SeekKey(cursor, tag, key, OrderAfterSeek::Kept);
    if (!found) return found.status();
    return *found ? NumberAfterLastTaken(cursor, what) : db::Status{};
}

db::Result<bool> HoldsNoRow(db::Cursor& cursor) {
    auto count = cursor.recordCount();
    if (!count) return count.status();
    // A count of zero answers without moving the cursor, and a cursor standing on a row proves the
    // table is not empty.
    if (*count == 0) return true;
    if (!cursor.isEmpty()) return false;
    // Rows on file, none under the cursor: only a read that succeeds tells whether any is seen.
    if (db::Status s = cursor.first(); !s) return s;
    return cursor.eof();
}

}  // namespace tolvenix
