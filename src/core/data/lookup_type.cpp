/*
 * Reduces a look-up type to the one character that Lookup.TYPE holds.
 */
#include "core/data/lookup_type.h"

namespace tolvenix {

QString StoredLookupType(const QString& type) {
    return type.trimmed().left(1);
}

}  // namespace tolvenix
