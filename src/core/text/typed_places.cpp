/*
 * Maps a field's decimal places to a typed-number rule, and checks a read value against those
 * places. For example, 12.345 with 2 places scales to 1234.5 and is refused; places outside 0 to 9
 * are not checked.
 */
#include "core/text/typed_places.h"

#include <cmath>

namespace tolvenix {

TypedDecimals TypedDecimalsFor(int places) {
    if (places <= 0) return TypedDecimals::Whole;
    return places == 2 ? TypedDecimals::Cents : TypedDecimals::Any;
}

QString PlacesRefusal(const QString& typed, double value, int places) {
    if (places < 0 || places > 9) return {};
    const double scaled = value * std::pow(10.0, places);
    if (std::fabs(scaled - std::round(scaled)) < 1e-6) return {};
    return QStringLiteral("\"%1\" has more than %2 decimals").arg(typed.trimmed()).arg(places);
}

}  // namespace tolvenix
