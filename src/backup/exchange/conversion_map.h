#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace tolvenix {

// The conversion map of a file in a foreign layout: the map's file name in the data folder for
// the target table (a table number) and, for the address file, the import file's own name
// (a plain substring test on the name without its folders, so a folder named "in2031" does not
// make an address file a guarantor file). Empty when the target has no map.
QString ConversionMapName(int table, const QString& fileName);

// The column names of a map: the first 12 characters of each line, trimmed (a blank name skips
// its column). Nothing when the file cannot be read.
std::optional<QStringList> ReadConversionMap(const QString& path);

}  // namespace tolvenix
