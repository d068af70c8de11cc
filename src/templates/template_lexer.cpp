/*
 * Splits template text into lines and reads the parts of the template language from plain text.
 * Tags, conditions and repeat heads are compared in their squashed form, with blanks removed and
 * letters upper-cased. ParseItem walks one bracketed item with a moving index, using skipBlanks,
 * readFunction and readUntil. It collects the terms joined by "+" and then the comma-separated
 * placement parts. Section helpers treat any line whose squashed form begins "[END" as a closing
 * line, so nesting is counted only where MatchingEnd is asked to count it.
 */
#include "templates/template_lexer.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "core/text/text_helpers.h"

namespace tolvenix {
namespace {

bool isBlank(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t');
}

QString withoutBlanks(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text)
        if (!isBlank(c)) out += c;
    return out;
}

// Answers the first index that is not a space or tab, or the line's size when only blanks remain.
int skipBlanks(const QString& line, int i) {
    while (i < line.size() && isBlank(line[i])) ++i;
    return i;
}

// The text from i up to the first of the stop characters (or the end); i moves onto the stop.
QString readUntil(const QString& line, int& i, const QString& stops) {
    const int start = i;
    while (i < line.size() && !stops.contains(line[i])) ++i;
    return line.mid(start, i - start);
}

// The function that opens the term at `i` (its name without "("), moving `i` past its "(".
QString readFunction(const QString& line, int& i) {
    // Compared without case at `i`. The name is given back upper-cased without its "(", so
    // "dollars(" yields "DOLLARS" and moves `i` forward by 8.
    static const char* const kNames[] = {"DAY(", "MONTH(", "YEAR(", "YY(", "DOLLARS(", "CENTS("};
    for (const char* name : kNames) {
        const QLatin1String opener(name);
        if (line.mid(i, opener.size()).compare(opener, Qt::CaseInsensitive) == 0) {
            i += int(opener.size());
            return QString(opener).chopped(1);
        }
    }
    return {};
}

}  // namespace

int DigitsValue(const QString& text) {
    QString digits;
    for (QChar c : text)
        if (c.isDigit()) digits += c;
    // Ten digits or more would overflow; such a number is as good as none.
    return digits.isEmpty() || digits.size() > 9 ? 0 : digits.toInt();
}

// The comparison is case-sensitive, so "yes" is not true. Condition values reach it already
// upper-cased by ParseCondition.
bool IsTrueWord(const QString& value) {
    return value == QLatin1String("T") || value == QLatin1String("TRUE") ||
           value == QLatin1String("Y") || value == QLatin1String("YES");
}

QString SquashedUpper(const QString& line) {
    return withoutBlanks(line).toUpper();
}

bool IsTagLine(const QString& line, const QString& tag) {
    return SquashedUpper(line).startsWith(tag);
}

QStringList TemplateLines(const QString& text) {
    // CR LF is tried before LF and CR, so a two-character break splits once and leaves no empty
    // line between.
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    return text.split(kBreak);
}

int FindSection(const QStringList& lines, const QString& tag) {
    for (int i = 0; i < lines.size(); ++i)
        if (IsTagLine(lines[i], tag)) return i;
    return -1;
}

QStringList SectionLines(const QStringList& lines, const QString& tag) {
    QStringList out;
    const int start = FindSection(lines, tag);
    if (start < 0) return out;
    // Any "[END..." line closes the section, including "[ENDIF]". Without a closing line, the
    // section runs to the template's end.
    for (int i = start + 1; i < lines.size() && !IsTagLine(lines[i], QStringLiteral("[END")); ++i)
        out << lines[i];
    return out;
}

int ParseItem(const QString& line, int open, TemplateItem* item, bool functions) {
    *item = TemplateItem{};
    // A "[]" or a "[" as the line's last character gives -1, and ParseLine then stops reading that
    // line.
    int i = open + 1;
    if (i >= line.size() || line[i] == QLatin1Char(']')) return -1;

    // Terms, joined by "+", up to the "," before x (or the "]" of a bare item).
    bool termsDone = false;
    while (!termsDone) {
        i = skipBlanks(line, i);
        // termsEnd is updated at each stop, so it marks where the terms halted even when the line
        // runs out mid-term.
        item->termsEnd = i;
        if (i >= line.size()) return int(line.size());
        TemplateTerm term;
        bool use = true;
        if (functions) {
            term.function = readFunction(line, i);
            i = skipBlanks(line, i);
            item->termsEnd = i;
            if (i >= line.size()) return int(line.size());
        }
        const QChar c = line[i];
        // A literal runs to its closing quote, or to "]" if the quote is missing. Anything after
        // the quote, up to the next "+", "," or "]", is skipped, so `"ab"x+` keeps only "ab".
        if (c == QLatin1Char('"')) {
            ++i;
            term.kind = TemplateTerm::Literal;
            term.text = readUntil(line, i, QStringLiteral("\"]"));
            if (i < line.size() && line[i] == QLatin1Char('"')) ++i;
            readUntil(line, i, QStringLiteral("+,]"));
        } else if (c == QLatin1Char('{')) {
            term.kind = TemplateTerm::Token;
            term.text = readUntil(line, i, QStringLiteral("}]"));
            if (i < line.size() && line[i] == QLatin1Char('}')) {
                term.text += QLatin1Char('}');
                ++i;
            }
            readUntil(line, i, QStringLiteral("+,]"));
        } else {
            // A reference such as "patient: last name" becomes file "PATIENT" and field
            // "LASTNAME", both squashed and upper-cased.
            const QString reference = readUntil(line, i, QStringLiteral("+,]"));
            const int colon = reference.indexOf(QLatin1Char(':'));
            if (colon < 0) {
                // A reference without a file ends the terms and is not used.
                use = false;
                termsDone = true;
            } else {
                term.kind = TemplateTerm::Field;
                term.file = SquashedUpper(reference.left(colon));
                term.text = SquashedUpper(reference.mid(colon + 1));
                // With a function, the closing ")" is still part of the reference:
                // "DOLLARS(CLAIM:FEE)" reads "CLAIM:FEE)" and leaves field "FEE". The ")" after a
                // literal or token is skipped by readUntil instead.
                if (!term.function.isEmpty() && term.text.endsWith(QLatin1Char(')'))) term.text.chop(1);
            }
        }
        // Terms beyond 101 are read but dropped. Each kept term's text and file are cut to 1000
        // characters.
        if (use && int(item->terms.size()) < kTemplateTerms) {
            term.text.truncate(kTemplateTermChars);
            term.file.truncate(kTemplateTermChars);
            item->terms.push_back(term);
        }
        item->termsEnd = i;
        if (i >= line.size()) return int(line.size());
        // A "]" right after the terms ends a bare item: x, y, width and font stay 0 and alignment
        // stays left.
        if (line[i] == QLatin1Char(']')) {
            ++i;
            return i < line.size() && line[i] == QLatin1Char(',') ? i + 1 : i;
        }
        // A "," ends the terms and the placement parts follow; a "+" goes on to the next term.
        if (line[i] == QLatin1Char(',')) termsDone = true;
        ++i;  // past "+" or ","
    }

    // x, y, width, alignment and font, each up to "," (the font up to "]").
    QString parts[5];
    int part = 0;
    while (part < 5 && i < line.size()) {
        // Only the fifth part (the font) reads up to "]", so commas inside it are kept, and
        // DigitsValue later takes its digits.
        parts[part] = readUntil(line, i, part < 4 ? QStringLiteral(",]") : QStringLiteral("]"));
        ++part;
        if (i >= line.size()) break;
        if (line[i] == QLatin1Char(']')) break;
        ++i;  // past ","
    }
    item->x = StrToAmount(parts[0]);
    item->y = StrToAmount(parts[1]);
    item->width = StrToAmount(parts[2]);
    const QString align = parts[3].trimmed().toUpper();
    // Any other word, including none, gives left alignment (0).
    item->align = align == QLatin1String("CENTER") ? 1 : align == QLatin1String("RIGHT") ? 2 : 0;
    item->font = DigitsValue(parts[4]);
    // Anything else before the closing bracket is not read.
    readUntil(line, i, QStringLiteral("]"));
    if (i >= line.size()) return int(line.size());
    ++i;
    // A comma directly after the item is consumed, so in "[..],[..]" the answer points at the
    // second "[".
    if (i < line.size() && line[i] == QLatin1Char(',')) ++i;
    return i;
}

int InchesToPoints(double inches) {
    // A position far off any page (a template's "1e300") stays a number the writer can add to.
    // nearbyint rounds an exact half to the even neighbour in the default rounding mode.
    return TemplateWhole(std::nearbyint(inches * 72.0));
}

int TemplateWhole(double value, int limit) {
    // A NaN passes through std::clamp unchanged, so it is caught here before the int conversion.
    if (std::isnan(value)) return 0;
    // The value is clamped first and then cut toward zero: -2.9 gives -2, and 2e6 gives 1000000.
    return int(std::trunc(std::clamp(value, -double(limit), double(limit))));
}

QStringList TokenFields(const QString& token) {
    QString body = token;
    if (body.endsWith(QLatin1Char('}'))) body.chop(1);
    // Splitting always yields at least the name, so "{BOX,1,2,3,4,5,RED,BLUE}" leaves the seven
    // fields from "1" to "BLUE".
    QStringList fields = body.split(QLatin1Char(','));
    fields.removeFirst();  // the token's name
    return fields;
}

TemplateCondition ParseCondition(const QString& line) {
    TemplateCondition cond;
    // Squashing turns `[IF PATIENT:SEX = "M"]` into `[IFPATIENT:SEX="M"]`. That is why the value
    // can never hold blanks.
    const QString s = SquashedUpper(line);
    int i = s.indexOf(QLatin1String("[IF"));
    // Without "[IF", the search starts at the end and finds no colon. The condition then keeps an
    // empty file, which evaluate treats as true.
    i = i < 0 ? int(s.size()) : i + 3;
    const int colon = s.indexOf(QLatin1Char(':'), i);
    if (colon < 0) return cond;
    cond.file = s.mid(i, colon - i);
    i = colon + 1;
    static const QString kOps = QStringLiteral("$<=>");
    // The field runs up to the first of "$<=>". The operator is the whole run of those characters,
    // so "<>" is NotEqual. Any other run, such as "=", "<=", ">=" or an empty one, gives Equal.
    // "[IFCLAIM:FEE>100]" gives file CLAIM, field FEE, Greater and "100".
    cond.field = readUntil(s, i, kOps);
    const int opStart = i;
    while (i < s.size() && kOps.contains(s[i])) ++i;
    const QString op = s.mid(opStart, i - opStart);
    cond.op = op == QLatin1String("<>") ? ConditionOp::NotEqual
              : op == QLatin1String("<")  ? ConditionOp::Less
              : op == QLatin1String(">")  ? ConditionOp::Greater
              : op == QLatin1String("$")  ? ConditionOp::Contains
                                          : ConditionOp::Equal;
    cond.value = readUntil(s, i, QStringLiteral("]"));
    cond.value.remove(QLatin1Char('"'));
    return cond;
}

RepeatHead ParseRepeatHead(const QString& line) {
    RepeatHead head;
    const QString s = SquashedUpper(line);
    int i = s.indexOf(QLatin1String("[REPEATON"));
    // Nine is the length of "[REPEATON". "[REPEAT ON PROC:PATNO, 5]" gives file PROC, field PATNO
    // and limit 5.
    i = i < 0 ? int(s.size()) : i + 9;
    head.file = readUntil(s, i, QStringLiteral(":,]"));
    if (i < s.size() && s[i] == QLatin1Char(':')) {
        ++i;
        head.field = readUntil(s, i, QStringLiteral(",]"));
    }
    if (i < s.size() && s[i] == QLatin1Char(',')) {
        ++i;
        // A limit with no digits gives 0, meaning no limit.
        head.limit = DigitsValue(readUntil(s, i, QStringLiteral("]")));
    }
    return head;
}

int MatchingEnd(const QStringList& lines, int open, const QStringList& openers) {
    // Each line that is a tag line of one of the openers deepens the count, and each "[END" line
    // either closes at depth 0 or undoes one level.
    int depth = 0;
    for (int i = open + 1; i < lines.size(); ++i) {
        if (IsTagLine(lines[i], QStringLiteral("[END"))) {
            if (depth == 0) return i;
            --depth;
            continue;
        }
        for (const QString& opener : openers) {
            if (IsTagLine(lines[i], opener)) {
                ++depth;
                break;
            }
        }
    }
    return int(lines.size());
}

bool OptionValue(const QString& squashedLine, const QString& key, QString* value) {
    // The key must open the squashed line. The value is written even when it is empty, but false
    // then leaves the caller's default in place.
    if (!squashedLine.startsWith(key)) return false;
    *value = squashedLine.mid(key.size());
    return !value->isEmpty();
}

}  // namespace tolvenix
