#pragma once

#include <QString>
#include <QStringList>

namespace tolvenix {

// Splits one line of an import file into its values. Values are separated by commas; a value
// in double quotes may hold commas and blanks, and two double quotes inside it stand for one;
// an unquoted value also ends at a blank or control character, so "Smith John" gives two
// values; blanks around values are dropped; a comma at the very end adds an empty value.
QStringList ReadCommaList(const QString& line);

}  // namespace tolvenix
