#pragma once

#include <QString>
#include <initializer_list>
#include <optional>

namespace tolvenix {

// Text is single-byte: "letter" means A to Z and a to z, and only those change case.

// Modes of StripChars below 32; any other character as the mode removes that character.
inline constexpr char16_t StripKeepDigits = 1;
inline constexpr char16_t StripKeepDigitsAndCapitals = 2;
inline constexpr char16_t StripKeepAmount = 3;  // "(-.0123456789", a "(" kept as "-"

// The text trimmed of blanks and, when it holds no capital letter, with its first letter and
// every letter after a blank capitalised ("van der berg" gives "Van Der Berg").
QString ProperCase(const QString& text);

// What leaving a name edit does to its text: nothing (no value) when the trimmed text is empty
// or holds a capital letter, else the text capitalised by ProperCase.
std::optional<QString> ProperCaseEditText(const QString& text);

// The characters of the text that the mode keeps, in order.
QString StripChars(const QString& text, char16_t mode);

// The number in a money, percent or measure text, read in the C locale after StripChars with
// StripKeepAmount ("(12.50)" is -12.5); 0 when the rest is not a plain decimal number. For
// measures in the program's own template text and report cells; what a person types goes
// through ReadTypedNumber (core/text/typed_number.h), which refuses what this drops.
double StrToAmount(const QString& text);

// The text without leading and trailing blanks (code 32 only; tabs stay).
QString TrimSpaces(const QString& text);

// The parts that are not blank, trimmed and joined by one blank: a name shown from its first
// name, initial and last name has no double blank where the initial is empty.
QString JoinNameParts(std::initializer_list<QString> parts);

}  // namespace tolvenix
