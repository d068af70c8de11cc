#include "core/text/typed_number.h"
#include <QStringList>

namespace tolvenix {

namespace {

TypedNumber Refused(const QString& text, const QString& why) {
    TypedNumber r;
    // The message reads, for example, "12.345" has more than two decimals.
    r.refusal = QStringLiteral("\"%1\" %2").arg(text.trimmed(), why);
    return r;
}

bool IsDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// The whole part: plain digits, or groups of three after a first group of one to three.
bool WholePartIsWellFormed(const QString& whole) {
    if (!whole.contains(QLatin1Char(','))) {
        for (QChar c : whole)
            if (!IsDigit(c)) return false;
        return true;
    }
    const QStringList groups = whole.split(QLatin1Char(','));
    for (qsizetype i = 0; i < groups.size(); ++i) {
        const QString& g = groups[i];
        // The first group takes one to three digits and each later group exactly three. "1,250"
        // passes; "1,25", ",250" and "1," fail.
        if (i == 0 ? (g.isEmpty() || g.size() > 3) : g.size() != 3) return false;
        for (QChar c : g)
            if (!IsDigit(c)) return false;
    }
    return true;
}

}  // namespace

TypedNumber ReadTypedNumber(const QString& text, TypedDecimals decimals) {
    QString t = text.trimmed();
    if (t.isEmpty()) {
        TypedNumber r;
        r.blank = true;
        return r;
    }
    const QString notANumber = QStringLiteral("is not a number");
    bool negative = false;
    // size() > 2 keeps "()" from unwrapping to nothing. A sign inside the parentheses is then
    // refused, because negative is already set: "(-5)" leaves "-5", which fails the digit check.
    if (t.startsWith(QLatin1Char('(')) && t.endsWith(QLatin1Char(')')) && t.size() > 2) {
        negative = true;
        t = t.mid(1, t.size() - 2).trimmed();
    }
    // A sign and a dollar sign, in either order, at most one of each.
    bool signSeen = false, dollarSeen = false;
    while (!t.isEmpty()) {
        const QChar c = t.front();
        // A second sign or dollar sign ends the loop and stays in the text, where the digit checks
        // refuse it, so "--5" and "$$5" fail.
        if ((c == QLatin1Char('-') || c == QLatin1Char('+')) && !signSeen && !negative) {
            signSeen = true;
            negative = c == QLatin1Char('-');
        } else if (c == QLatin1Char('$') && !dollarSeen) {
            dollarSeen = true;
        } else {
            break;
        }
        t.remove(0, 1);
    }
    const qsizetype point = t.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? t : t.left(point);
    const QString fraction = point < 0 ? QString() : t.mid(point + 1);
    // A lone sign, a lone "$" or a lone "." leaves both parts empty.
    if (whole.isEmpty() && fraction.isEmpty()) return Refused(text, notANumber);
    if (!WholePartIsWellFormed(whole)) return Refused(text, notANumber);
    for (QChar c : fraction)
        if (!IsDigit(c)) return Refused(text, notANumber);
    // Zeros after the point are allowed, so "12.00" passes as Whole and "12.5" does not.
    if (decimals == TypedDecimals::Whole && !fraction.isEmpty() &&
        fraction.count(QLatin1Char('0')) != fraction.size())
        return Refused(text, QStringLiteral("is not a whole number"));
    // Only digits past the second must be zeros, so "1.2500" passes as Cents and "1.255" fails.
    if (decimals == TypedDecimals::Cents && fraction.size() > 2 &&
        fraction.mid(2).count(QLatin1Char('0')) != fraction.size() - 2)
        return Refused(text, QStringLiteral("has more than two decimals"));
    QString plain = whole;
    plain.remove(QLatin1Char(','));
    // A text such as ".5" has an empty whole part and becomes "0.5".
    if (plain.isEmpty()) plain = QStringLiteral("0");
    if (!fraction.isEmpty()) plain += QLatin1Char('.') + fraction;
    bool ok = false;
    // The text is now digits with at most one point, which toDouble reads in full or not at all.
    const double v = plain.toDouble(&ok);
    if (!ok) return Refused(text, notANumber);
    TypedNumber r;
    // Zero is never negated, so "-0" and "(0)" give 0, not negative zero.
    r.value = negative && v != 0 ? -v : v;
    return r;
}

}  // namespace tolvenix
