#pragma once

#include <QString>

#include "core/text/typed_number.h"

namespace tolvenix {

// How a value kept with `places` decimals is read from typed text: none a whole number, two as
// money, any other number of places as any decimal number checked by PlacesRefusal.
TypedDecimals TypedDecimalsFor(int places);

// Empty when `value` (read from `typed`) has no more decimals than `places`; else the message
// that refuses the text, so that what is kept is what was typed, never a rounding of it.
QString PlacesRefusal(const QString& typed, double value, int places);

}  // namespace tolvenix
