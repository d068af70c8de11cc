#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace tolvenix {

struct CompoundPart {
    QString code;
    double units = 0;
};

// What a code is made of: nullopt for a code that is not compound, else its non-blank parts
// CODE1 to CODE5 with UNITS1 to UNITS5.
using CompoundLookup = std::function<std::optional<QList<CompoundPart>>(const QString& code)>;

inline constexpr int kMostCompoundParts = 100;

// Expands a compound code round by round until no part is compound: a part of a part carries
// the inner code's units (not multiplied). Nullopt when a round would need more than 100 codes,
// and for a code that contains itself (which would expand for ever).
std::optional<QList<CompoundPart>> ExpandCompoundCode(const QString& code,
                                                      const CompoundLookup& lookup);

}  // namespace tolvenix
