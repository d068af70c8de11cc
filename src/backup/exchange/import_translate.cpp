/*
 * Turns the text of an imported column into the value a field of the target stores.
 * TranslateImportValue chooses a translation by the upper-cased field name: it rewrites foreign
 * codes for relationships, guarantor types and insurance types, and reshapes telephone numbers
 * through TelephoneForm. ImportDate turns a date column into a Julian day, reading a whole
 * YYYYMMDD number first and the short date format second. ImportLogical reads a yes/no column from
 * its first character, and the helpers in the anonymous namespace hold the code tables.
 */
#include "backup/exchange/import_translate.h"

#include <QDate>

#include "backup/exchange/exchange_text.h"
#include "core/text/date_helpers.h"
#include "tolvenix/db/date.h"

namespace tolvenix {

namespace {

constexpr int kPhoneDigits = 10;
constexpr int kShortestDateText = 8;

QString relationship(const QString& value) {
    // A value of fewer than two characters passes through unchanged; any two-or-more-character
    // code not listed becomes "O".
    if (value.size() < 2) return value;
    if (value == u"01") return QStringLiteral("M");
    if (value == u"02") return QStringLiteral("S");
    if (value == u"03") return QStringLiteral("P");
    return QStringLiteral("O");
}

QString guarantorType(const QString& value) {
    if (value == u"1") return QStringLiteral("S");
    if (value == u"2") return QStringLiteral("P");
    if (value == u"3") return QStringLiteral("G");
    return value;
}

QString insuranceType(const QString& value) {
    if (value == u"A" || value == u"B") return QStringLiteral("4");
    if (value == u"C" || value == u"D" || value == u"F") return QStringLiteral("8");
    if (value == u"E") return QStringLiteral("1");
    if (value == u"G") return QStringLiteral("0");
    return value;
}

int32_t julian(const QDate& date) {
    return db::julianDay(date.year(), date.month(), date.day());
}

}  // namespace

QString TelephoneForm(const QString& value) {
    QString digits = value;
    digits.remove(u'(').remove(u')').remove(u'-');
    // With truncation on, "555-1234" becomes "5551234", is padded to "   5551234", and leaves as
    // "(   )555-1234".
    digits = digits.rightJustified(kPhoneDigits, u' ', true);
    return u'(' + digits.left(3) + u')' + digits.mid(3, 3) + u'-' + digits.mid(6, 4);
}

QString TranslateImportValue(const QString& fieldName, const QString& value) {
    const QString name = fieldName.toUpper();
    // mid(5, …) starts at the sixth character, so a name shorter than six characters yields an
    // empty string and never matches.
    if (name.mid(5, 4) == u"GREL") return relationship(value);
    if (name == u"CLIENTTYPE" || name.mid(5, 5) == u"GTYPE") return guarantorType(value);
    if (name.startsWith(u"INS") && name.mid(5, 4) == u"TYPE") return insuranceType(value);
    // PHONE_EXT also starts with PHONE, so it is excluded by name to keep an extension from being
    // reshaped.
    if ((name.startsWith(u"PHONE") || name == u"FAX") && name != u"PHONE_EXT")
        return TelephoneForm(value);
    return value;
}

db::Result<int32_t> ImportDate(const QString& value) {
    bool whole = false;
    const int number = value.trimmed().toInt(&whole);
    // A whole number YYYYMMDD that YmdToDate rejects gives 0 (blank), not an error, unlike the
    // text path below.
    if (whole && number >= 1) {
        const db::Result<QDate> date = YmdToDate(number);
        return date ? julian(*date) : 0;
    }
    const QString text = value.trimmed();
    // Zero, short negative numbers and any text under 8 characters end here as blank, not as
    // errors.
    if (text.size() < kShortestDateText) return 0;
    const db::Result<QDate> date = readShortDate(text);
    // The error keeps the kind readShortDate reported but carries a message that quotes the
    // trimmed value.
    if (!date)
        return db::Status(date.status().kind(),
                          kImportInvalidDateMessage.arg(QuotedImportValue(text)).toStdString());
    return julian(*date);
}

bool ImportLogical(const QString& value) {
    // Only the first character counts, so "yes" and "true" are true, while "1" and "N" are false.
    if (value.isEmpty()) return false;
    const QChar first = value[0].toUpper();
    return first == u'T' || first == u'Y';
}

}  // namespace tolvenix
