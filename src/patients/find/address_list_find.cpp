// The address list's find: views by contact type, code, name and company seeks.
#include "patients/find/find_text.h"
#include "patients/find/list_find.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// One "&View:" choice: its text and the contact type letter it filters on, empty for all records.
struct ViewEntry {
    const char* text;
    const char* letter;
};

// In the order of the "&View:" choices.
constexpr ViewEntry kViews[] = {
    {"All Records", ""},      {"Guarantors Only", "G"}, {"Contacts Only", "C"},
    {"Businesses Only", "B"}, {"Insurance Only", "I"},  {"Physicians Only", "P"},
    {"Attorneys Only", "A"},  {"Schools Only", "S"},    {"Facilities Only", "F"},
    {"Locations Only", "L"},
};

// Picks the index tag for a sort. A view that filters by type uses the TYPE tags, whose keys start
// with the type letter.
const char* tagOf(ContactListSort sort, bool view) {
    switch (sort) {
        case ContactListSort::Code:
            return view ? "TYPE" : "CODE";
        case ContactListSort::Name:
            return view ? "TYPE1" : "NAME";
        case ContactListSort::Company:
            return view ? "TYPE2" : "COMPANY";
    }
    // Reached only for a value outside the enum.
    return "CODE";
}

}  // namespace

QString ContactListFind::viewText(ContactView view) {
    return QString::fromLatin1(kViews[int(view)].text);
}

QString ContactListFind::viewLetter(ContactView view) {
    return QString::fromLatin1(kViews[int(view)].letter);
}

db::Status ContactListFind::setSort(ContactListSort sort) {
    m_sort = sort;
    return apply();
}

db::Status ContactListFind::setView(ContactView view) {
    m_view = view;
    return apply();
}

// Clears the old range before changing the index, then repeats the last find, so the list lands at
// the same text under the new sort or view.
db::Status ContactListFind::apply() {
    const bool viewed = m_view != ContactView::AllRecords;
    if (db::Status cleared = m_contacts.clearRange(); !cleared) return cleared;
    if (db::Status s = m_contacts.setIndex(tagOf(m_sort, viewed)); !s) return s;
    return find(m_text);
}

db::Status ContactListFind::find(const QString& text) {
    m_text = text;
    KeyBuilder key;
    const QString letter = viewLetter(m_view);
    // All Records has no letter, so no range is set and the whole index is searched.
    if (!letter.isEmpty()) {
        // The type leads the tag's key: one character in TYPE, two in TYPE1 and TYPE2.
        key.code(letter.toStdString(), m_sort == ContactListSort::Code ? 1 : 2);
        if (db::Status s = SetKeyRange(m_contacts, key); !s) return s;
    }
    if (m_sort == ContactListSort::Name) {
        const FindName name = SplitFindName(text);
        // When no first name is typed, or under a view, only the last name is added. Otherwise the
        // last name fills its 10-character width and the first name follows it.
        if (name.first.isEmpty() || !letter.isEmpty())
            key.text(name.last.toStdString());
        else
            key.code(name.last.toStdString(), 10).text(name.first.toStdString());
    } else {
        key.text(text.toUpper().toStdString());
    }
    // An empty key, such as blank text under All Records, goes to the first record.
    if (key.key().empty()) return m_contacts.first();
    // Nearest mode lands on the closest key when there is no exact match; only a failed seek comes
    // back as an error.
    auto found = m_contacts.seek(key.indexKey(), db::SeekMode::Nearest);
    return found ? db::Status{} : found.status();
}

}  // namespace tolvenix
