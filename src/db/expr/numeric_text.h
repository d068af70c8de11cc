#pragma once

#include <cstddef>
#include <cstdint>

namespace tolvenix::db::expr {

// Reads a number as VAL() does and as numeric fields are stored: leading blanks, an optional
// sign, digits, an optional point and digits; reading stops at the first other character and
// nothing readable gives 0. Independent of the C locale.
double parseNumber(const uint8_t* text, size_t length);

// STR(value, width, decimals): rounded half away from zero and right-aligned in width; when it
// does not fit, fewer decimals are shown, and when even the whole part does not fit, width
// asterisks. Writes exactly width bytes.
void formatStr(double value, int width, int decimals, uint8_t* out);
// STR(value, width) of a whole number stored as text (blanks, an optional minus sign, at most 14
// digits without a leading zero): the stored text right-aligned, as formatStr gives it, without
// the round trip through a double. False (out untouched) when the text is not of that form or
// does not fit.
bool wholeNumberStr(const uint8_t* text, size_t length, int width, uint8_t* out);

// CTOD() of "m/d/yyyy" (also "-" or "." between the parts); 0 when it is no valid date.
int32_t parseMdy(const uint8_t* text, size_t length);

// DTOC(): "MM/DD/YYYY", or "  /  /    " for the empty date. Writes 10 bytes.
void formatMdy(int32_t julian, uint8_t* out);

}  // namespace tolvenix::db::expr
