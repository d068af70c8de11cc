#pragma once

#include <QString>
#include <optional>

namespace tolvenix {

// The text a dial hands to the line device and whether the device may translate it.
struct PreparedDial {
    QString number;
    bool translate = false;
};

// The practice's area-code and outside-line rules applied to a telephone edit's text. Nothing
// (no value) when the number has no digits to dial. Without an area code the text goes on as
// typed, for the line device to translate.
std::optional<PreparedDial> prepareDial(const QString& number, const QString& areaCode,
                                        const QString& lineOut);

// What may reach a line device: digits, "*", "#" and "," (a pause); everything else, a ";" or
// a line break above all, is dropped.
QString DialString(const QString& text);

}  // namespace tolvenix
