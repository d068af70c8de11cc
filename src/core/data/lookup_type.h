#pragma once

#include <QString>

namespace tolvenix {

// The look-up list type as Lookup.TYPE stores it: the field holds one character, so a
// two-character type is held, matched and stored by its first character ("21" as "2", "18" as
// "1"). Blanks around the type are dropped; an empty type stays empty (any type).
QString StoredLookupType(const QString& type);

}  // namespace tolvenix
