#pragma once

#include <QString>
#include <QStringList>
#include <vector>

namespace tolvenix {

// The pieces of the template language as text: tag lines, sections, items, conditions, repeat
// heads, margin and font lines. Nothing here reads a table or writes a report.

// Limits of one item; longer input is cut, never overflows.
inline constexpr int kTemplateTerms = 101;
inline constexpr int kTemplateTermChars = 1000;
inline constexpr int kTemplatePendingChars = 4000;

// The line with every blank removed, upper-cased: the form in which tags, conditions and
// repeat heads are read.
QString SquashedUpper(const QString& line);

// Whether the line is a tag line of the tag: its squashed form begins with the tag, so "[END"
// matches "[ENDIF]" and "[END FORM DETAIL]".
bool IsTagLine(const QString& line, const QString& tag);

// The template split at line breaks (CR LF, LF or CR).
QStringList TemplateLines(const QString& text);

// The first line that is a tag line of the tag, -1 when none.
int FindSection(const QStringList& lines, const QString& tag);
// The lines of a simple section (margins, fonts, label sheet): after the tag line up to the
// next "[END" line or the end of the template. Empty when the section is missing.
QStringList SectionLines(const QStringList& lines, const QString& tag);

struct TemplateTerm {
    enum Kind { Literal, Token, Field };
    Kind kind = Literal;
    QString text;  // literal text, the token with its braces, or the field name
    QString file;  // logical file name of a field term
    QString function;  // "DAY", "MONTH", "YEAR", "YY", "DOLLARS", "CENTS" around the term, or empty
};

struct TemplateItem {
    std::vector<TemplateTerm> terms;
    double x = 0, y = 0, width = 0;  // inches
    int align = 0;                   // 0 left, 1 centre, 2 right
    int font = 0;                    // the template's font number
    // Where the terms end in the line: at the "," "]" or "+" after them, or the line's end.
    int termsEnd = 0;
};

// Reads the item whose "[" is at `open` in the line. Gives the index just after the item (past
// its "]" and a comma that follows it), or -1 when the line ends the reading there ("[]" or a
// "[" at the end of the line). With `functions` a term may be wrapped in one of the functions
// (`TemplateTerm::function`), compared without case and closed by ")".
int ParseItem(const QString& line, int open, TemplateItem* item, bool functions = false);

// The number the digits of the text make, other characters skipped ("Font 3" gives 3); 0 when
// there are none or too many to hold.
int DigitsValue(const QString& text);

// Whether a condition's or filter's value stands for true: "T", "TRUE", "Y" or "YES".
bool IsTrueWord(const QString& value);

// Inches to the writer's points: value x 72, an exact half to the even point.
int InchesToPoints(double inches);

// A template's number for a whole-number setting (a pen width, a length in points), its
// fraction dropped. One past `limit` either way (a pen width of "99999999999999999999") is held
// at the limit and one that is no number is 0, so no conversion to int overflows.
inline constexpr int kTemplateWholeLimit = 1000000;
// A box's pen width (in 1/300 inch) is held within a page's height: no wider pen is meant.
inline constexpr int kTemplatePenLimit = 11 * 300;
int TemplateWhole(double value, int limit = kTemplateWholeLimit);

// The comma-separated fields of a "{BOX,...}" or "{IMAGE,...}" token after its name, without
// the closing brace; blanks are kept (callers trim).
QStringList TokenFields(const QString& token);

enum class ConditionOp { Equal, NotEqual, Less, Greater, Contains };

struct TemplateCondition {
    QString file;   // empty when the line names no file
    QString field;
    ConditionOp op = ConditionOp::Equal;
    QString value;  // blanks and double quotes removed
};
// An "[IF" line.
TemplateCondition ParseCondition(const QString& line);

struct RepeatHead {
    QString file;
    QString field;
    int limit = 0;  // 0: no limit
};
// A "[REPEATON" line.
RepeatHead ParseRepeatHead(const QString& line);

// The index of the "[END" line that closes the block opened at `open`, counting nested
// openers (lines that are tag lines of any of `openers`); the line count when there is none.
int MatchingEnd(const QStringList& lines, int open, const QStringList& openers);

// A "KEY=" value of a squashed option line: whether the key is there with something after it.
bool OptionValue(const QString& squashedLine, const QString& key, QString* value);

}  // namespace tolvenix
