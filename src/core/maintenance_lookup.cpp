/*
 * Linear look-ups that walk a cursor from its first row and stop at the first row whose field
 * matches. FindText and FindNumber first resolve the field, so an unknown field means not found
 * without any scan.
 */
#include "core/maintenance_lookup.h"

#include <cmath>

namespace tolvenix {

namespace {

template <class Match>
bool scan(db::Cursor& cursor, Match match) {
    // A failed move, at the start or during the scan, ends the search as not found.
    if (!cursor.first().ok()) return false;
    while (!cursor.eof()) {
        if (match()) return true;
        if (!cursor.next().ok()) return false;
    }
    return false;
}

}  // namespace

bool FindText(db::Cursor& cursor, const char* field, const QString& value) {
    const int index = cursor.fieldIndex(field);
    if (index < 0) return false;
    const QString wanted = value.trimmed();
    // Text trims both ends of the field and the wanted value is trimmed too, so leading blanks are
    // ignored as well.
    return scan(cursor, [&] { return Text(cursor, field) == wanted; });
}

bool FindNumber(db::Cursor& cursor, const char* field, double value) {
    const int index = cursor.fieldIndex(field);
    if (index < 0) return false;
    // Numbers match within 0.000001; for example, 2.0000004 equals 2.
    return scan(cursor, [&] { return std::fabs(cursor.asNumber(index) - value) < 0.000001; });
}

QString Text(db::Cursor& cursor, const char* field) {
    return QString::fromStdString(cursor.asString(field)).trimmed();
}

}  // namespace tolvenix
