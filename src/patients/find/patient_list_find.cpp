// The patient list's find: seeks, and name, birth-date and prefix ranges.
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
    if (db::Status s = m_list.setIndex(tagOf(sort)); !s) return s;
    return find(QString());
}

// Each find sets its own range before it reads, so no find reads under the range of the one
// before (a range over a damaged page would fail every later find). A "Last, First" look-up
// matches the rows of each last name beginning with the typed one whose first name begins with
// the typed first name. The name tag holds the first name's letters after the last name's ten,
// so those rows are the keys of the last-name range with the first name at that offset: the
// cursor seeks from one last name's run of them to the next, reading no other row.
db::Status PatientListFind::findName(const QString& text) {
    const FindName name = SplitFindName(text);
    KeyBuilder last;
    last.text(name.last.toStdString());
    KeyBuilder first;
    first.text(name.first.toStdString());
    return m_list.setRange(last.indexKey(), last.indexKey(), kFindLastNameWidth,
                           first.indexKey());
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
