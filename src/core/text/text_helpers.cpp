/*
 * Case, stripping, amount-reading and trimming helpers, where only A to Z and a to z count as
 * letters. ProperCase and ProperCaseEditText both trim with TrimSpaces first and leave any text
 * that holds a capital as it is. StrToAmount runs StripChars in its amount mode, then parses only
 * text that isPlainDecimal accepts.
 */
#include "core/text/text_helpers.h"

#include <charconv>
#include <string>

namespace tolvenix {
namespace {

bool isCapital(QChar c) {
    return c >= u'A' && c <= u'Z';
}
bool isSmall(QChar c) {
    return c >= u'a' && c <= u'z';
}
bool isDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

bool hasCapital(const QString& text) {
    for (QChar c : text) {
        if (isCapital(c)) return true;
    }
    return false;
}

// Optional "-", digits, optional "." and digits, with at least one digit.
bool isPlainDecimal(const QString& text) {
    qsizetype i = 0;
    if (i < text.size() && text[i] == u'-') ++i;
    bool digits = false;
    while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    if (i < text.size() && text[i] == u'.') ++i;
    while (i < text.size() && isDigit(text[i])) ++i, digits = true;
    return digits && i == text.size();
}

}  // namespace

QString ProperCase(const QString& text) {
    QString s = TrimSpaces(text);
    if (s.isEmpty() || hasCapital(s)) return s;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // Subtracting 32 turns a to z into A to Z. Only a letter at the start or after a blank
        // changes, so "o'neil smith" gives "O'neil Smith".
        if ((i == 0 || s[i - 1] == u' ') && isSmall(s[i])) s[i] = QChar(s[i].unicode() - 32);
    }
    return s;
}

std::optional<QString> ProperCaseEditText(const QString& text) {
    const QString trimmed = TrimSpaces(text);
    // The check runs on the trimmed text, so text of only blanks gives no value rather than an
    // empty one. ProperCase trims again, which changes nothing here.
    if (trimmed.isEmpty() || hasCapital(trimmed)) return std::nullopt;
    return ProperCase(trimmed);
}

QString StripChars(const QString& text, char16_t mode) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (mode) {
            case StripKeepDigits:
                if (isDigit(c)) out += c;
                break;
            case StripKeepDigitsAndCapitals:
                if (isDigit(c) || isCapital(c)) out += c;
                break;
            case StripKeepAmount:
                // A "(" becomes a minus so that "(12.50)" reads as -12.50. The closing ")" is
                // dropped like any other character outside the kept set.
                if (c == u'(')
                    out += u'-';
                else if (isDigit(c) || c == u'-' || c == u'.')
                    out += c;
                break;
            // Any other mode names one character to remove: mode u',' turns "1,250" into "1250".
            default:
                if (c != QChar(mode)) out += c;
                break;
        }
    }
    return out;
}

double StrToAmount(const QString& text) {
    const QString number = StripChars(text, StripKeepAmount);
    // Stripping can leave text that is not a number. "(-5)" gives "--5" and "1.2.3" stays as it
    // is; both give 0 here rather than a partial read.
    if (!isPlainDecimal(number)) return 0;
    const std::string ascii = number.toStdString();
    double value = 0;
    // from_chars reads in the C locale whatever the user's locale is; it takes no "+" and a
    // bare ".5", which the check above allows, is accepted by it too.
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    // A text the check passed but from_chars still rejects, such as one outside double's range,
    // also gives 0.
    if (error != std::errc() || end != ascii.data() + ascii.size()) return 0;
    return value;
}

QString TrimSpaces(const QString& text) {
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && text[begin] == u' ') ++begin;
    while (end > begin && text[end - 1] == u' ') --end;
    return text.mid(begin, end - begin);
}

QString JoinNameParts(std::initializer_list<QString> parts) {
    QString joined;
    for (const QString& part : parts) {
        const QString trimmed = TrimSpaces(part);
        // Blank parts are skipped before the separator is added, so ("Ann", " ", "Lee") gives "Ann
        // Lee".
        if (trimmed.isEmpty()) continue;
        if (!joined.isEmpty()) joined += u' ';
        joined += trimmed;
    }
    return joined;
}

}  // namespace tolvenix
