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

// The rows a "Last, First" look-up can match: its last name as a prefix, and with a first name
// from the last name's own rows with that first name on (the name tag holds the first name's
// letters after the last name's ten), so the rows of a common surname before it are not read.
db::Status nameRange(db::Cursor& list, const FindName& name) {
    if (name.last.isEmpty() || name.first.isEmpty()) return prefixRange(list, name.last);
    KeyBuilder low;
    low.text((name.last.leftJustified(kFindLastNameWidth, u' ') + name.first).toStdString());
    KeyBuilder high;
    high.text(name.last.toStdString());
    return SetKeyRange(list, low, high);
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
    if (db::Status cleared = m_list.clearRange(); !cleared) return cleared;
    if (db::Status s = m_list.setIndex(tagOf(sort)); !s) return s;
    return find(QString());
}

db::Status PatientListFind::setNameFilter(const QString& last, const QString& first) {
    QString filter = QString::fromLatin1(kListFilter);
    if (!first.isEmpty()) {
        const QString firstLiteral = XbaseLiteral(first);
        const QString lastLiteral = XbaseLiteral(last);
        // A name with every kind of quote in it matches no row.
        if (firstLiteral.isEmpty() || lastLiteral.isEmpty()) return m_list.setFilter(".F.");
        filter += QStringLiteral(" AND LEFT(UPPER(ALLTRIM(FIRSTNAME)), %1) = %2")
                      .arg(first.size())
                      .arg(firstLiteral);
        filter += QStringLiteral(" AND LEFT(UPPER(ALLTRIM(LASTNAME)), %1) = %2")
                      .arg(last.size())
                      .arg(lastLiteral);
    }
    if (QString::fromStdString(m_list.filter()) == filter) return m_list.first();
    return m_list.setFilter(filter.toStdString());
}

db::Status PatientListFind::find(const QString& text) {
    if (m_sort != PatientListSort::Name && m_list.filter() != kListFilter)
        if (db::Status s = m_list.setFilter(kListFilter); !s) return s;
    switch (m_sort) {
        case PatientListSort::Code:
        case PatientListSort::SocialSecurity:
        case PatientListSort::Zip: {
            const QString key = upperTrimmed(text);
            if (key.isEmpty()) return m_list.first();
            auto found = m_list.seek(db::IndexKey::text(key.toStdString()), db::SeekMode::Nearest);
            return found ? db::Status{} : found.status();
        }
        case PatientListSort::Name: {
            // Each step moves to the first row, so the narrower of range and filter goes last:
            // a first-name filter left on while the range widens (or set before the range
            // narrows) would walk the whole name tag looking for its first row.
            const FindName name = SplitFindName(text);
            if (name.first.isEmpty()) {
                if (db::Status s = setNameFilter(name.last, name.first); !s) return s;
                return nameRange(m_list, name);
            }
            if (db::Status s = nameRange(m_list, name); !s) return s;
            return setNameFilter(name.last, name.first);
        }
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
