// The zip list: Lookup rows of TYPE "5" with the city in DESC1 and the state in DESC2.
#include "core/data/rules/rules_on_post.h"
#include "core/data/rules/rules_on_post_seek.h"

namespace tolvenix {

namespace {

constexpr char kZipType = '5';

// The KEY tag of Lookup is the type padded to two characters and the code.
std::string zipKey(const QString& zip) {
    return std::string{kZipType, ' '} + zip.trimmed().toUpper().toStdString();
}

}  // namespace

db::Status UpdateZipCodes(TFileForm& files, db::Cursor& row) {
    if (!files.Lookup) return {};
    const QString zip = QString::fromStdString(row.asString("ZIP"));
    if (zip.trimmed().isEmpty()) return {};
    const std::string city = row.asString("CITY");
    // A row typed without its city would otherwise blank the city the list already knows.
    if (QString::fromStdString(city).trimmed().isEmpty()) return {};
    const std::string state = row.asString("STATE");
    db::Cursor& lookup = *files.Lookup;
    auto found = rules_detail::FindByText(lookup, "KEY", zipKey(zip));
    if (!found) return found.status();
    if (*found != 0) {
        if (lookup.asString("DESC1") == city && lookup.asString("DESC2") == state) return {};
        // The list is a convenience: a zip row held elsewhere must not stop the post.
        if (!lookup.edit()) return {};
        if (!lookup.setString("DESC1", city) || !lookup.setString("DESC2", state) || !lookup.post())
            lookup.cancel();
        return {};
    }
    if (db::Status s = lookup.append(); !s) return s;
    db::Status s = lookup.setString("TYPE", std::string(1, kZipType));
    if (s) s = lookup.setString("CODE", zip.trimmed().toUpper().toStdString());
    if (s) s = lookup.setString("DESC1", city);
    if (s) s = lookup.setString("DESC2", state);
    if (s) s = lookup.post();
    if (!s) lookup.cancel();
    return s;
}

db::Status GetCityFromZip(TFileForm& files, const QString& zip, const QString& city,
                          db::Cursor& dataset) {
    if (!files.Lookup || zip.trimmed().isEmpty() || !city.trimmed().isEmpty()) return {};
    db::Cursor& lookup = *files.Lookup;
    auto found = rules_detail::FindByText(lookup, "KEY", zipKey(zip));
    if (!found) return found.status();
    if (*found == 0) return {};
    if (dataset.state() == db::CursorState::Browse)
        if (db::Status s = dataset.edit(); !s) return s;
    if (db::Status s = dataset.setString("CITY", lookup.asString("DESC1")); !s) return s;
    return dataset.setString("STATE", lookup.asString("DESC2"));
}

}  // namespace tolvenix
