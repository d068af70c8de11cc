#include "core/maintenance/maintenance_lookup.h"
#include "core/data/row_text.h"

#include <cmath>

namespace tolvenix {

namespace {

// The tags searched here are keyed on the field of the same name.
template <class Match>
bool scan(db::Cursor& cursor, Match match) {
    if (!cursor.first().ok()) return false;
    while (!cursor.eof()) {
        if (match()) return true;
        if (!cursor.next().ok()) return false;
    }
    return false;
}

bool onTag(db::Cursor& cursor, const char* tag) {
    return cursor.indexName() == tag || cursor.setIndex(tag).ok();
}

}  // namespace

bool FindText(db::Cursor& cursor, const char* tag, const QString& value) {
    const QString wanted = value.trimmed();
    if (!onTag(cursor, tag)) {
        if (cursor.fieldIndex(tag) < 0) return false;
        return scan(cursor, [&] { return Text(cursor, tag) == wanted; });
    }
    auto found = cursor.seek(db::IndexKey::text(wanted.toStdString()), db::SeekMode::Exact);
    return found.ok() && *found;
}

bool FindNumber(db::Cursor& cursor, const char* tag, double value) {
    if (!onTag(cursor, tag)) {
        const int field = cursor.fieldIndex(tag);
        if (field < 0) return false;
        return scan(cursor, [&] { return std::fabs(cursor.asNumber(field) - value) < 0.000001; });
    }
    auto found = cursor.seek(db::IndexKey::number(value), db::SeekMode::Exact);
    return found.ok() && *found;
}

}  // namespace tolvenix
