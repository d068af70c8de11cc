#include "core/maintenance/maintenance_lookup.h"
#include "core/data/engine_failure.h"
#include "core/data/row_text.h"

#include <cmath>

namespace tolvenix {

namespace {

// The tags searched here are keyed on the field of the same name.
template <class Match>
db::Result<bool> scan(db::Cursor& cursor, Match match) {
    if (db::Status s = cursor.first(); !s) return s;
    while (!cursor.eof()) {
        if (match()) return true;
        if (db::Status s = cursor.next(); !s) return s;
    }
    return false;
}

// True on the tag; false when the table has no such tag (searched row by row then); any other
// failure to change the order is the search's own.
db::Result<bool> onTag(db::Cursor& cursor, const char* tag) {
    if (cursor.indexName() == tag) return true;
    db::Status s = cursor.setIndex(tag);
    if (s) return true;
    if (s.kind() == db::ErrorKind::NotFound) return false;
    return s;
}

}  // namespace

db::Result<bool> LookupText(db::Cursor& cursor, const char* tag, const QString& value) {
    const QString wanted = value.trimmed();
    auto tagged = onTag(cursor, tag);
    if (!tagged) return tagged;
    if (!*tagged) {
        if (cursor.fieldIndex(tag) < 0) return false;
        return scan(cursor, [&] { return Text(cursor, tag) == wanted; });
    }
    return cursor.seek(db::IndexKey::text(wanted.toStdString()), db::SeekMode::Exact);
}

db::Result<bool> LookupNumber(db::Cursor& cursor, const char* tag, double value) {
    auto tagged = onTag(cursor, tag);
    if (!tagged) return tagged;
    if (!*tagged) {
        const int field = cursor.fieldIndex(tag);
        if (field < 0) return false;
        return scan(cursor, [&] { return std::fabs(cursor.asNumber(field) - value) < 0.000001; });
    }
    return cursor.seek(db::IndexKey::number(value), db::SeekMode::Exact);
}

bool FoundOrReported(const db::Result<bool>& answer) {
    return !ReportFailure(answer) && *answer;
}

bool FindText(db::Cursor& cursor, const char* tag, const QString& value) {
    auto found = LookupText(cursor, tag, value);
    return found.ok() && *found;
}

bool FindNumber(db::Cursor& cursor, const char* tag, double value) {
    auto found = LookupNumber(cursor, tag, value);
    return found.ok() && *found;
}

}  // namespace tolvenix
