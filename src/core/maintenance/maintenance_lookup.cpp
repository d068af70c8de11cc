#include "core/maintenance/maintenance_lookup.h"

#include "core/data/cursor_seek.h"

namespace tolvenix {

// Here and in FindNumber a failed search counts as not found: the repairs then leave the
// row's fields as they were, and make no row from it.
bool FindText(db::Cursor& cursor, const char* tag, const QString& value) {
    auto found = SeekKey(cursor, tag, TextKey(value));
    return found.ok() && *found;
}

bool FindNumber(db::Cursor& cursor, const char* tag, double value) {
    auto found = SeekKey(cursor, tag, db::IndexKey::number(value));
    return found.ok() && *found;
}

}  // namespace tolvenix
