#include "core/lookup/lookup_codes.h"

namespace tolvenix {

QString LookupStoredType(const QString& type) {
    return type.left(1);
}

QString LookupListTitle(const QString& type) {
    if (type == QLatin1String("1")) return QStringLiteral("Patient Type 1 Codes");
    if (type == QLatin1String("2")) return QStringLiteral("Patient Type 2 Codes");
    if (type == QLatin1String("3")) return QStringLiteral("Type of Service Codes");
    if (type == QLatin1String("4")) return QStringLiteral("Place of Service Codes");
    return QStringLiteral("Lookup Codes");
}

db::Status SetLookupTypeRange(db::Cursor& lookup, const QString& type) {
    if (db::Status s = lookup.setIndex("KEY"); !s) return s;
    // The tag pads TYPE to two characters before the code; the high bound is a prefix, so
    // every code of the type is inside, whatever its characters.
    const std::string prefix = LookupStoredType(type).leftJustified(2, QLatin1Char(' ')).toStdString();
    return lookup.setRange(db::IndexKey::text(prefix), db::IndexKey::text(prefix));
}

db::Status StoreLookupCode(db::Cursor& lookup, const QString& type, const QString& code,
                           const QString& description) {
    const QString trimmedCode = code.trimmed().toUpper();
    if (trimmedCode.isEmpty()) {
        return {db::ErrorKind::Invalid, kEmptyLookupCodeMessage.toStdString()};
    }
    db::Status s = lookup.setString("TYPE", LookupStoredType(type).toStdString());
    if (s) s = lookup.setString("CODE", trimmedCode.toStdString());
    if (s) s = lookup.setString("DESC1", description.trimmed().toStdString());
    return s;
}

}  // namespace tolvenix
