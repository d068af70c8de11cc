/*
 * Turns a telephone edit's text into what the line device dials. With an area code it keeps only
 * the digits, shortens local numbers, adds a leading 1 to other long numbers, and puts the
 * outside-line prefix in front.
 */
#include "patients/dialing/prepare_dial.h"

namespace tolvenix {

namespace {

QString digitsOf(QString text) {
    for (QChar c : {u'(', u')', u' ', u'-', u'.'}) text.remove(c);
    return text;
}

}  // namespace

std::optional<PreparedDial> prepareDial(const QString& number, const QString& areaCode,
                                        const QString& lineOut) {
    if (areaCode.trimmed().isEmpty()) {
        if (DialString(number).isEmpty()) return std::nullopt;
        return PreparedDial{number, true};
    }
    QString dial = digitsOf(number);
    if (dial.isEmpty()) return std::nullopt;
    const QString area = digitsOf(areaCode);
    const bool alreadyLong = dial.size() == 11 && dial.startsWith(QLatin1Char('1'));
    // An area code of "(   )", as an empty phone edit leaves it, skips this step. With area 555,
    // "(555) 123-4567" dials "1234567" and "(212) 123-4567" dials "12121234567".
    if (!areaCode.startsWith(QLatin1String("(   )")) && dial.size() > 7 && !alreadyLong) {
        if (dial.left(3) != area.left(3))
            dial.prepend(QLatin1Char('1'));
        else
            dial.remove(0, 3);
    }
    return PreparedDial{lineOut + dial, false};
}

QString DialString(const QString& text) {
    QString dial;
    for (QChar c : text)
        if (c.isDigit() && c.unicode() < 128) dial += c;
        else if (c == u'*' || c == u'#' || c == u',') dial += c;
    return dial;
}

}  // namespace tolvenix
