/*
 * Chooses the conversion map for an import's target table and reads the column names out of a map
 * file.
 */
#include "backup/exchange/conversion_map.h"

#include "backup/exchange/exchange_text.h"
#include "core/data/data_dictionary.h"

namespace tolvenix {

namespace {

constexpr int kMapNameWidth = 12;

}  // namespace

QString ConversionMapName(int table, const QString& fileName) {
    switch (table) {
        case TableNo::Patient:
            return QStringLiteral("PATIENT.CVT");
        case TableNo::Contact:
            // The tests run in this order, so a name holding both "31" and "05" gets the guarantor
            // map.
            if (fileName.contains(u"31")) return QStringLiteral("GUARANT.CVT");
            if (fileName.contains(u"05")) return QStringLiteral("INSCO.CVT");
            if (fileName.contains(u"03")) return QStringLiteral("ADDRESS.CVT");
            return {};
        case TableNo::Code:
            return QStringLiteral("CODES.CVT");
        case TableNo::Invoice:
            return QStringLiteral("BILLING.CVT");
        case TableNo::Tran:
            return QStringLiteral("TRAN.CVT");
        default:
            return {};
    }
}

std::optional<QStringList> ReadConversionMap(const QString& path) {
    const std::optional<QStringList> lines = ReadTextLines(path);
    if (!lines) return std::nullopt;
    QStringList names;
    // One name per line in column order; "  LASTNAME    extra" keeps "LASTNAME", and a short or
    // blank line still adds an entry, empty.
    for (const QString& line : *lines) names << line.left(kMapNameWidth).trimmed();
    return names;
}

}  // namespace tolvenix
