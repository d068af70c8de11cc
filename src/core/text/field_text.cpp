/*
 * Moves values between db::Cursor fields and the text that edits and windows show. Reading gives a
 * date field its short date text and any other field the cursor's string. setFieldFromText
 * dispatches on the field type: dates through readDateText, logicals through a T/Y test, memos as
 * text, numbers through the typed-number reader and its places check, anything else as a string.
 */
#include "core/text/field_text.h"

#include <QDate>
#include <optional>

#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"
#include "core/text/money.h"
#include "core/text/typed_places.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

bool IsNumberField(const db::FieldDef& def) {
    switch (def.type) {
        case db::FieldType::Numeric:
        case db::FieldType::Float:
        case db::FieldType::Integer:
        case db::FieldType::Double:
        case db::FieldType::Currency:
            return true;
        default:
            return false;
    }
}

// Places that a number field keeps: Double and Currency fields hold what they are given.
std::optional<int> KeptPlaces(const db::FieldDef& def) {
    // Integer fields keep 0 places; Numeric and Float keep their declared decimals.
    if (def.type == db::FieldType::Integer) return 0;
    if (def.type != db::FieldType::Numeric && def.type != db::FieldType::Float) return std::nullopt;
    return int(def.decimals);
}

}  // namespace

QString quantityText(double value) {
    // 2.5 prints "2.50000" and is cut to "2.5"; 3.0 loses zeros and point, "3"; -0.000001 reaches
    // "-0" and shows "0".
    QString text = QString::number(value, 'f', 5);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString dateText(int32_t julian) {
    // Julian day 0 is the blank date and shows as empty text.
    if (julian == 0) return {};
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return shortDateText(QDate(y, m, d));
}

QString fieldText(db::Cursor& cursor, int field) {
    // An index out of range gives empty text rather than an error.
    if (field < 0 || field >= cursor.fieldCount()) return {};
    if (cursor.fieldDef(field).type == db::FieldType::Date) return dateText(cursor.asDate(field));
    return fromUtf8(cursor.asString(field));
}

QString trimmedFieldText(db::Cursor& cursor, std::string_view name) {
    return fieldText(cursor, cursor.fieldIndex(name)).trimmed();
}

db::Result<int32_t> readDateText(const QString& text) {
    // A blank text or the empty date mask is the blank date 0.
    if (text.trimmed().isEmpty() || text == EmptyDateText) return int32_t(0);
    // A field's date never takes the current year for a missing one.
    if (text.count(u'/') != 2)
        return db::Status(db::ErrorKind::Invalid, InvalidDateText.arg(text).toStdString());
    const db::Result<QDate> date = readShortDate(text);
    if (!date) return date.status();
    return db::julianDay(date->year(), date->month(), date->day());
}

db::Status setFieldFromText(db::Cursor& cursor, int field, const QString& text) {
    if (field < 0 || field >= cursor.fieldCount())
        return {db::ErrorKind::NotFound, "No such field"};
    const db::FieldDef& def = cursor.fieldDef(field);
    if (def.type == db::FieldType::Date) {
        auto julian = readDateText(text);
        if (!julian) return julian.status();
        // Julian 0 means blank, so the field is blanked rather than given a date.
        return *julian == 0 ? cursor.setBlank(field) : cursor.setDate(field, *julian);
    }
    if (def.type == db::FieldType::Logical) {
        const QString t = text.trimmed().toUpper();
        if (t.isEmpty()) return cursor.setBlank(field);
        // Any trimmed text starting with T or Y, in either case, is true; every other nonblank
        // text, "N" or "X" alike, is false.
        return cursor.setBool(field,
                              t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')));
    }
    if (def.isMemo()) return cursor.setMemoText(field, text.toStdString());
    if (IsNumberField(def)) {
        const std::optional<int> places = KeptPlaces(def);
        const TypedNumber n = ReadTypedNumber(text, places ? TypedDecimalsFor(*places) : TypedDecimals::Any);
        QString refusal = n.refusal;
        // The places check runs only when the number was read and the field has fixed places;
        // Double and Currency take any decimals.
        if (n.ok() && places) refusal = PlacesRefusal(text, n.value, *places);
        if (!refusal.isEmpty()) return db::Status(db::ErrorKind::Invalid, refusal.toStdString());
        if (n.blank) return cursor.setBlank(field);
        // Amounts: the cents are RoundMoney's, not the engine's own rounding of a third decimal.
        return cursor.setNumber(field, places == 2 ? RoundMoney(n.value) : n.value);
    }
    return cursor.setString(field, text.toStdString());
}

bool isYes(const QString& text) {
    // Only an exact "Y" after trimming counts; "y" or "Yes" do not.
    return text.trimmed() == QLatin1String("Y");
}

}  // namespace tolvenix
