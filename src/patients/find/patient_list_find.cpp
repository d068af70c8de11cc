// The patient list's find: seeks, name and birth-date ranges, the first-name filter.
#include <QFile>

#include "core/data/data_dictionary.h"
#include "core/text/field_text.h"
#include "patients/find/find_text.h"
#include "patients/find/list_find.h"
#include "patients/keys/key_builder.h"

namespace tolvenix {

namespace {

// The template patient never shows in the list.
constexpr char kListFilter[] = "CODE <> '0'";
// A range no key lies in: what a birth date that is no date shows.
constexpr char kNoDateLow[] = "30001231";
constexpr char kNoDateHigh[] = "20001231";

const char* tagOf(PatientListSort sort) {
    switch (sort) {
        case PatientListSort::Code:
            return "CODE";
        case PatientListSort::Name:
            return "NAME";
        case PatientListSort::SocialSecurity:
            return "SS";
        case PatientListSort::Zip:
            return "ZIP";
        case PatientListSort::BirthDate:
            return "BIRTHDATE";
        case PatientListSort::HomePhone:
            return "PHONE";
        case PatientListSort::Address:
            return "ADDRESS";
    }
    return "CODE";
}

QString upperTrimmed(const QString& text) {
    return text.trimmed().toUpper();
}

db::Status prefixRange(db::Cursor& list, const QString& prefix) {
    if (prefix.isEmpty()) {
        if (db::Status cleared = list.clearRange(); !cleared) return cleared;
        return list.first();
    }
    KeyBuilder key;
    key.text(prefix.toStdString());
    return SetKeyRange(list, key);
}

}  // namespace

db::Result<std::unique_ptr<db::Cursor>> OpenPatientListCursor(TFileForm& files) {
    auto opened = db::Cursor::open(
        QFile::encodeName(files.tableFile(TableNo::Patient)).toStdString(), db::AccessMode::Shared);
    if (!opened) return opened.status();
    if (db::Status s = (*opened)->setIndex("CODE"); !s) return s;
    if (db::Status s = (*opened)->setFilter(kListFilter); !s) return s;
    return std::move(*opened);
}

db::Status PatientListFind::setSort(PatientListSort sort) {
    m_sort = sort;
    // A first-name filter goes before the new tag's first row is looked for under it.
    if (db::Status s = changeFilter(kListFilter, {}); !s) return s;
    if (db::Status s = m_list.setIndex(tagOf(sort)); !s) return s;
    // The name find's own cursor opens with the sort, not at a typed key.
    if (sort == PatientListSort::Name)
        if (db::Status s = openProbe(); !s) return s;
    return find(QString());
}

// Setting a filter moves to the first row it lets through. Over a range that holds no key (at
// `at`, where the next range begins) that move reads no row, so the range before is not read
// again and the filter before is not walked for.
db::Status PatientListFind::changeFilter(const std::string& filter, const std::string& at) {
    if (m_list.filter() == filter) return {};
    KeyBuilder none;
    none.text(at + '\x01');
    if (db::Status s = SetKeyRange(m_list, none); !s) return s;
    return m_list.setFilter(filter);
}

db::Status PatientListFind::openProbe() {
    if (m_probe) return {};
    auto opened = db::Cursor::open(m_list.table().path(), m_list.accessMode());
    if (!opened) return opened.status();
    if (db::Status s = (*opened)->setIndex("NAME"); !s) return s;
    if (db::Status s = (*opened)->setFilter(kListFilter); !s) return s;
    m_probe = std::move(*opened);
    return {};
}

// Whether every visible row whose name key begins with `last` has exactly that last name (the
// key's other last-name letters blank), read from the first and the last such row.
db::Result<bool> PatientListFind::lastNameAlone(const QString& last) {
    if (db::Status s = openProbe(); !s) return s;
    db::Cursor& probe = *m_probe;
    KeyBuilder prefix;
    prefix.text(last.toStdString());
    if (db::Status s = SetKeyRange(probe, prefix); !s) return s;
    const auto alone = [&] {
        const QString name = QString::fromStdString(probe.asString("LASTNAME"));
        return name.mid(last.size(), kFindLastNameWidth - last.size()).trimmed().isEmpty();
    };
    if (probe.eof() || probe.isEmpty()) return true;
    if (!alone()) return false;
    if (db::Status s = probe.last(); !s) return s;
    return alone();
}

// The list's filter for a name whose first-name part the range does not hold.
std::string PatientListFind::nameFilter(const FindName& name) {
    if (name.first.isEmpty()) return kListFilter;
    const QString firstLiteral = XbaseLiteral(name.first);
    const QString lastLiteral = XbaseLiteral(name.last);
    // A name with every kind of quote in it matches no row.
    if (firstLiteral.isEmpty() || lastLiteral.isEmpty()) return ".F.";
    return (QString::fromLatin1(kListFilter) +
            QStringLiteral(" AND LEFT(UPPER(ALLTRIM(FIRSTNAME)), %1) = %2")
                .arg(name.first.size())
                .arg(firstLiteral) +
            QStringLiteral(" AND LEFT(UPPER(ALLTRIM(LASTNAME)), %1) = %2")
                .arg(name.last.size())
                .arg(lastLiteral))
        .toStdString();
}

// Each find sets its own range before it reads, so no find reads under the range of the one
// before (a range over a damaged page would fail every later find). A "Last, First" look-up
// matches the rows of each last name beginning with the typed one whose first name begins with
// the typed first name. When the typed last name is the only one (it is typed whole), those rows
// lie together in the name tag (its first name's letters follow the last name's ten) and a range
// of them is the whole answer, read no further than the grid shows. Otherwise the range runs
// from that first name within the typed last name to the end of the longer last names, and the
// first-name filter picks the rows among them.
db::Status PatientListFind::findName(const QString& text) {
    FindName name = SplitFindName(text);
    KeyBuilder low;
    KeyBuilder high;
    high.text(name.last.toStdString());
    if (name.last.isEmpty() || name.first.isEmpty()) {
        low = high;
    } else {
        auto alone = lastNameAlone(name.last);
        if (!alone) return alone.status();
        low.code(name.last.toStdString(), kFindLastNameWidth).text(name.first.toStdString());
        if (*alone) {
            high = low;
            name.first.clear();  // the range holds it
        }
    }
    if (db::Status s = changeFilter(nameFilter(name), low.key()); !s) return s;
    if (low.key().empty()) return m_list.clearRange();
    return SetKeyRange(m_list, low, high);
}

db::Status PatientListFind::find(const QString& text) {
    switch (m_sort) {
        case PatientListSort::Code:
        case PatientListSort::SocialSecurity:
        case PatientListSort::Zip: {
            const QString key = upperTrimmed(text);
            if (key.isEmpty()) return m_list.first();
            auto found = m_list.seek(db::IndexKey::text(key.toStdString()), db::SeekMode::Nearest);
            return found ? db::Status{} : found.status();
        }
        case PatientListSort::Name:
            return findName(text);
        case PatientListSort::BirthDate: {
            auto date = readDateText(text);
            if (!date || *date == 0)
                return m_list.setRange(db::IndexKey::text(kNoDateLow),
                                       db::IndexKey::text(kNoDateHigh));
            KeyBuilder day;
            day.date(*date);
            return SetKeyRange(m_list, day);
        }
        case PatientListSort::HomePhone:
        case PatientListSort::Address:
            return prefixRange(m_list, upperTrimmed(text));
    }
    return {};
}

db::Result<PatientListSort> PatientListFind::start(const QString& text,
                                                   PatientListSort remembered) {
    if (db::Status s = setSort(PatientListSort::Code); !s) return s;
    if (db::Status s = find(text); !s) return s;
    const QString code = upperTrimmed(text);
    if (!m_list.eof() && !m_list.isEmpty() &&
        QString::fromStdString(m_list.asString("CODE")).startsWith(code)) {
        const uint32_t row = m_list.recordNumber();
        if (db::Status s = setSort(remembered); !s) return s;
        if (db::Status s = m_list.goTo(row); !s) return s;
        return remembered;
    }
    if (db::Status s = setSort(PatientListSort::Name); !s) return s;
    if (db::Status s = find(text); !s) return s;
    return PatientListSort::Name;
}

QString PatientListFind::findLabel(PatientListSort sort) {
    switch (sort) {
        case PatientListSort::Code:
            return QStringLiteral("&Find Patient Code:");
        case PatientListSort::Name:
            return QStringLiteral("&Find Patient Name:");
        case PatientListSort::SocialSecurity:
            return QStringLiteral("&Find Patient SS#:");
        case PatientListSort::Zip:
            return QStringLiteral("&Find Patient Zip:");
        case PatientListSort::BirthDate:
            return QStringLiteral("&Find Birth Date:");
        case PatientListSort::HomePhone:
            return QStringLiteral("&Find Home Phone#:");
        case PatientListSort::Address:
            return QStringLiteral("&Find Address:");
    }
    return {};
}

QString PatientListFind::findMask(PatientListSort sort) {
    if (sort == PatientListSort::BirthDate) return QStringLiteral("!##/##/####;1; ");
    if (sort == PatientListSort::HomePhone) return QStringLiteral("!\\(###\\)###-####;1; ");
    return {};
}

}  // namespace tolvenix
