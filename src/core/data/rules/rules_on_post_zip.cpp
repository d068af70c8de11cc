// The zip list: Lookup rows of TYPE "5" with the city in DESC1 and the state in DESC2.
#include <algorithm>

#include "core/data/rules/rules_on_post.h"
#include "core/data/rules/rules_on_post_seek.h"
#include "core/data/whole_post.h"

namespace tolvenix {

namespace {

constexpr char kZipType = '5';

ZipCodesStaged* livingZips = nullptr;

// The KEY tag of Lookup is the type padded to two characters and the code.
std::string zipKey(const QString& zip) {
    return std::string{kZipType, ' '} + zip.trimmed().toUpper().toStdString();
}

}  // namespace

ZipCodesStaged::ZipCodesStaged(WholePost& post) : m_post(post), m_outer(livingZips) {
    livingZips = this;
}
ZipCodesStaged::~ZipCodesStaged() { livingZips = m_outer; }

db::Status UpdateZipCodes(TFileForm& files, db::Cursor& row) {
    if (!files.Lookup) return {};
    const QString zip = QString::fromStdString(row.asString("ZIP"));
    if (zip.trimmed().isEmpty()) return {};
    const std::string city = row.asString("CITY");
    // A row typed without its city would otherwise blank the city the list already knows.
    if (QString::fromStdString(city).trimmed().isEmpty()) return {};
    const std::string state = row.asString("STATE");
    db::Cursor& lookup = *files.Lookup;
    const std::string key = zipKey(zip);
    ZipCodesStaged* staging = livingZips;
    if (staging && std::find(staging->m_added.begin(), staging->m_added.end(), key) !=
                       staging->m_added.end())
        return {};
    auto found = rules_detail::FindByText(lookup, "KEY", key);
    if (!found) return found.status();
    const auto place = [&](db::Cursor& at) {
        db::Status s = at.setString("DESC1", city);
        if (s) s = at.setString("DESC2", state);
        return s;
    };
    if (*found != 0) {
        if (lookup.asString("DESC1") == city && lookup.asString("DESC2") == state) return {};
        // The list is a convenience: a zip row held elsewhere must not stop the post.
        if (staging) {
            (void)staging->m_post.edit(lookup, *found, place);
            return {};
        }
        if (!lookup.edit()) return {};
        if (!place(lookup) || !lookup.post()) lookup.cancel();
        return {};
    }
    const auto added = [&](db::Cursor& at) {
        db::Status s = at.setString("TYPE", std::string(1, kZipType));
        if (s) s = at.setString("CODE", zip.trimmed().toUpper().toStdString());
        if (s) s = place(at);
        return s;
    };
    if (staging) {
        db::Status s = staging->m_post.append(lookup, added);
        if (s) staging->m_added.push_back(key);
        return s;
    }
    if (db::Status s = lookup.append(); !s) return s;
    db::Status s = added(lookup);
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
