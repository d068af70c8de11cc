/*
 * Converts between field values and the text shown in edit controls. dates appear as
 * month/day/year, and a Julian day of 0 stands for a blank date in both directions. readDateText
 * parses typed text back into a Julian day, and setFieldFromText routes text to the cursor setter
 * for the field's type. fieldText reads a value for display, and setFieldFromText writes one back,
 * both by field index checked against the cursor's field count.
 */
#include "core/field_text.h"

#include <QStringList>

#include "core/clock.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

// Passes the byte count so the whole string converts without a terminator scan.
QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

db::Status notADate(const QString& text) {
    return {db::ErrorKind::Invalid,
            QStringLiteral("'%1' is not a valid date").arg(text).toStdString()};
}

}  // namespace

// Month and day are unpadded and the year is zero-padded to four digits, so year 987 prints as
// 0987.
QString dateText(int32_t julian) {
    if (julian == 0) return {};
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return QStringLiteral("%1/%2/%3").arg(m).arg(d).arg(y, 4, 10, QLatin1Char('0'));
}

// Month and day are space-padded to two characters for the edit mask. readDateText trims each
// part, so this text parses back.
QString maskedDateText(int32_t julian) {
    if (julian == 0) return EmptyDateEditText;
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return QStringLiteral("%1/%2/%3").arg(m, 2).arg(d, 2).arg(y, 4, 10, QLatin1Char('0'));
}

QString fieldText(db::Cursor& cursor, int field) {
    if (field < 0 || field >= cursor.fieldCount()) return {};
    if (cursor.fieldDef(field).type == db::FieldType::Date) return dateText(cursor.asDate(field));
    return fromUtf8(cursor.asString(field));
}

db::Result<int32_t> readDateText(const QString& text) {
    // Blank text or the untouched mask yields 0, which callers treat as a blank date rather than
    // an error.
    if (text.trimmed().isEmpty() || text == EmptyDateEditText) return int32_t(0);
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3) return notADate(text);
    int numbers[3] = {0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        const QString part = parts[i].trimmed();
        bool ok = false;
        numbers[i] = part.toInt(&ok);
        // Month and day allow at most two characters and the year at most four. An empty part is
        // rejected.
        if (!ok || part.isEmpty() || part.size() > (i == 2 ? 4 : 2)) return notADate(text);
    }
    int year = numbers[2];
    // A year typed with one or two digits gets the clock's century added, so it always lands in
    // the current century.
    if (parts[2].trimmed().size() <= 2) year += Clock::instance().now().date().year() / 100 * 100;
    const int month = numbers[0], day = numbers[1];
    // Only the month has an explicit upper bound. Too large a day is caught by the round trip
    // below.
    if (year < 1 || month < 1 || month > 12 || day < 1) return notADate(text);
    const int32_t julian = db::julianDay(year, month, day);
    int cy = 0, cm = 0, cd = 0;
    db::civilFromJulian(julian, &cy, &cm, &cd);
    if (cy != year || cm != month || cd != day) return notADate(text);  // 2/30, 4/31
    return julian;
}

db::Status setFieldFromText(db::Cursor& cursor, int field, const QString& text) {
    if (field < 0 || field >= cursor.fieldCount())
        return {db::ErrorKind::NotFound, "No such field"};
    const db::FieldDef& def = cursor.fieldDef(field);
    if (def.type == db::FieldType::Date) {
        auto julian = readDateText(text);
        if (!julian) return julian.status();
        // A parse error returns before the field is touched.
        return *julian == 0 ? cursor.setBlank(field) : cursor.setDate(field, *julian);
    }
    if (def.type == db::FieldType::Logical) {
        const QString t = text.trimmed().toUpper();
        // Any text starting with T or Y (after uppercasing) is true, so "yes" and "t" are true and
        // anything else non-empty is false.
        if (t.isEmpty()) return cursor.setBlank(field);
        return cursor.setBool(field,
                              t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')));
    }
    if (def.isMemo()) return cursor.setMemoText(field, text.toStdString());
    return cursor.setString(field, text.toStdString());
}

// Matches only an exact "Y" after trimming, stricter than the Logical parsing above. "y" or "Yes"
// are false.
bool isYes(const QString& text) {
    return text.trimmed() == QLatin1String("Y");
}

}  // namespace tolvenix
