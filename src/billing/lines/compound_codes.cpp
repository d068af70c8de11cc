#include "billing/lines/compound_codes.h"

namespace tolvenix {

std::optional<QList<CompoundPart>> ExpandCompoundCode(const QString& code,
                                                      const CompoundLookup& lookup) {
    QList<CompoundPart> list{{code, 0}};
    // A code that contains itself without growing never ends a round; a round cannot take
    // more steps than there are codes in a list.
    for (int round = 0; round <= kMostCompoundParts; ++round) {
        QList<CompoundPart> next;
        bool metCompound = false;
        for (const CompoundPart& part : list) {
            const auto parts = lookup(part.code);
            if (!parts) {
                next.append(part);
            } else {
                metCompound = true;
                next.append(*parts);
            }
            if (next.size() > kMostCompoundParts) return std::nullopt;
        }
        if (!metCompound) return next;
        list = next;
    }
    return std::nullopt;
}

}  // namespace tolvenix
