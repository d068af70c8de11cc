#pragma once

#include <QString>

namespace tolvenix {

// What a person typed as a number, read by the one rule every typed number goes through.
// Either the value meant, or the message that refuses the text; a caller that is refused stops
// its step and shows the message.
struct TypedNumber {
    double value = 0;
    bool blank = false;  // nothing but blanks was typed: the value is 0
    QString refusal;     // empty when the text was taken

    bool ok() const { return refusal.isEmpty(); }
};

// How many digits may follow the point: money takes cents, units and counts whole numbers.
enum class TypedDecimals { Any, Cents, Whole };

// Reads typed text as the number it means, or refuses it.
//
// Taken: blanks around the number; a sign ("-" or "+") and a dollar sign, in either order, or
// the amount in parentheses for a negative one, as amounts are shown; digits with or without
// thousands separators, which must then stand after every third digit from the point ("1,250.00",
// never "1,25.00"); a point and the decimals. Anything else is refused with a message naming the
// text: letters ("4O", "2x", "abc"), an exponent ("1e3"), a second point ("12.3.4"), a lone sign.
// `decimals` refuses more digits after the point than the field takes, so that 12.345 is never
// silently stored as 12.34 or 12.35.
TypedNumber ReadTypedNumber(const QString& text, TypedDecimals decimals = TypedDecimals::Any);

}  // namespace tolvenix
