#include "core/text/field_text.h"

#include <QDate>

#include "core/text/date_helpers.h"
#include "core/text/edit_masks.h"
#include "core/text/money.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

QString fromUtf8(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

}  // namespace

QString quantityText(double value) {
    QString text = QString::number(value, 'f', 5);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

QString dateText(int32_t julian) {
    if (julian == 0) return {};
    int y = 0, m = 0, d = 0;
    db::civilFromJulian(julian, &y, &m, &d);
    return shortDateText(QDate(y, m, d));
}

QString fieldText(db::Cursor& cursor, int field) {
    if (field < 0 || field >= cursor.fieldCount()) return {};
    if (cursor.fieldDef(field).type == db::FieldType::Date) return dateText(cursor.asDate(field));
    return fromUtf8(cursor.asString(field));
}

QString trimmedFieldText(db::Cursor& cursor, std::string_view name) {
    return fieldText(cursor, cursor.fieldIndex(name)).trimmed();
}

db::Result<int32_t> readDateText(const QString& text) {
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
        return *julian == 0 ? cursor.setBlank(field) : cursor.setDate(field, *julian);
    }
    if (def.type == db::FieldType::Logical) {
        const QString t = text.trimmed().toUpper();
        if (t.isEmpty()) return cursor.setBlank(field);
        return cursor.setBool(field,
                              t.startsWith(QLatin1Char('T')) || t.startsWith(QLatin1Char('Y')));
    }
    if (def.isMemo()) return cursor.setMemoText(field, text.toStdString());
    if (def.type == db::FieldType::Numeric && def.decimals == 2) {
        // Amounts: the cents are RoundMoney's, not the engine's own rounding of a third decimal.
        bool ok = false;
        const double amount = text.trimmed().toDouble(&ok);
        if (ok) return cursor.setNumber(field, RoundMoney(amount));
    }
    return cursor.setString(field, text.toStdString());
}

bool isYes(const QString& text) {
    return text.trimmed() == QLatin1String("Y");
}

}  // namespace tolvenix
