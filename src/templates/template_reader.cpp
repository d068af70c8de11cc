/*
 * Prints a template through a report writer. SetMargins and SetFonts read their sections, then
 * PrintSection walks a section's lines: "[IF" goes to ProcessIF, "[REPEATON" to ProcessRepeat,
 * "[PAGEBREAK" to a page feed, and any other line to ParseLine. ParseLine collects plain
 * characters as pending text, prints each bracketed item through printItem, and ends a print line
 * at each ";". printItem joins the item's terms from TemplateData, and the profile decides how
 * functions, ended files and unknown files affect the text. A failure is kept in m_error, and the
 * loops stop once ok() is false.
 */
#include "templates/template_reader.h"

#include <QLocale>
#include <cmath>

#include "core/reports/report_writer.h"
#include "core/shell/clock.h"
#include "core/text/date_helpers.h"
#include "core/text/text_helpers.h"
#include "templates/field_display.h"
#include "templates/template_functions.h"
#include "templates/template_pictures.h"
#include "templates/text_measure.h"

namespace tolvenix {
namespace {

const QString kEnd = QStringLiteral("[END");
const QString kIf = QStringLiteral("[IF");
const QString kElse = QStringLiteral("[ELSE");
const QString kRepeat = QStringLiteral("[REPEATON");
const QString kPageBreak = QStringLiteral("[PAGEBREAK");
const QString kPictureText = QStringLiteral("**PICTURE**");

QString longDate(const QDate& date) {
    // The month name is always in English, whatever the system's locale.
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(date, QStringLiteral("MMMM d, yyyy"));
}

bool isWholeNumber(const db::FieldDef& def) {
    return (def.type == db::FieldType::Numeric && def.decimals == 0) ||
           def.type == db::FieldType::Integer;
}
bool isRealNumber(const db::FieldDef& def) {
    return (def.type == db::FieldType::Numeric && def.decimals > 0) ||
           def.type == db::FieldType::Float || def.type == db::FieldType::Double ||
           def.type == db::FieldType::Currency;
}
bool isText(const db::FieldDef& def) {
    return def.type == db::FieldType::Char || def.type == db::FieldType::Varchar;
}
}  // namespace

// Values within 0.000001 of each other count as equal, and Less or Greater needs a larger gap. For
// example, a field of 100.0000004 equals 100. Contains is true for any number.
bool CompareReals(ConditionOp op, double value, double fieldValue) {
    const double d = fieldValue - value;
    switch (op) {
    case ConditionOp::Equal: return std::fabs(d) <= 0.000001;
    case ConditionOp::NotEqual: return std::fabs(d) >= 0.000001;
    case ConditionOp::Less: return d < -0.000001;
    case ConditionOp::Greater: return d > 0.000001;
    case ConditionOp::Contains: return true;
    }
    return true;
}

TemplateReader::TemplateReader(TemplateProfile profile, TReportForm& writer, TemplateData& data)
    : m_profile(profile), m_writer(writer), m_data(data) {}

void TemplateReader::setTemplate(const QString& text) {
    m_lines = TemplateLines(text);
}

void TemplateReader::SetMargins() {
    // The font count and number map are reset here, so SetFonts must run after SetMargins or its
    // fonts would be counted as none.
    m_writer.FontCount = 0;
    m_fontNumbers.clear();
    // Inches, used when the section does not set them.
    double left = 1.0, top = 0.5, right = 1.0, bottom = 1.0;
    m_bandHeight = 0;
    m_listMode = false;
    for (const QString& line : SectionLines(m_lines, QStringLiteral("[MARGIN"))) {
        const QString s = SquashedUpper(line);
        QString value;
        if (OptionValue(s, QStringLiteral("TOP="), &value)) top = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("LEFT="), &value)) left = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("RIGHT="), &value)) right = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("BOTTOM="), &value)) bottom = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("BANDHEIGHT="), &value)) m_bandHeight = StrToAmount(value);
        // Any margin line beginning "DETAIL" turns list mode on.
        if (s.startsWith(QLatin1String("DETAIL"))) m_listMode = true;
    }
    m_writer.MarginSet(left, top, right, bottom);
}

void TemplateReader::SetFonts() {
    m_fontNumbers.clear();
    int count = 0;
    for (const QString& line : SectionLines(m_lines, QStringLiteral("[FONTS"))) {
        // A blank line ends the font list even before the section's "[END".
        if (line.trimmed().isEmpty()) break;
        if (count >= m_profile.MaxFonts || count >= kReportFonts) break;
        const std::optional<TemplateFontLine> font = ParseFontLine(line, m_profile);
        // A line that cannot be read takes no writer slot.
        if (!font) continue;
        m_writer.Fonts[count] = font->Font;
        // The entry at index i is the template's number for writer font i.
        m_fontNumbers.push_back(font->Number);
        ++count;
    }
    // Without fonts the template still has a font 0 to print and measure with.
    if (count == 0) {
        m_writer.Fonts[0] = ReportFont{};
        count = 1;
    }
    m_writer.FontCount = count;
}

int TemplateReader::writerFont(int templateNumber) const {
    for (size_t i = 0; i < m_fontNumbers.size(); ++i)
        if (m_fontNumbers[i] == templateNumber) return int(i);
    return 0;
}

void TemplateReader::GetLabelMargins(double* left, double* top) const {
    *left = 0;
    *top = 0;
    for (const QString& line : SectionLines(m_lines, QStringLiteral("[LABELMARGIN"))) {
        const QString s = SquashedUpper(line);
        QString value;
        if (OptionValue(s, QStringLiteral("LEFT="), &value)) *left = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("TOP="), &value)) *top = StrToAmount(value);
    }
}

void TemplateReader::GetLabelOptions(double* width, double* height, int* across, int* down) const {
    *width = 11;
    *height = 8.5;
    *across = 1;
    *down = 11;
    // A value that is not a whole number gives 0.
    auto whole = [](const QString& v) {
        bool ok = false;
        const int n = v.toInt(&ok);
        return ok ? n : 0;
    };
    for (const QString& line : SectionLines(m_lines, QStringLiteral("[LABELSHEET"))) {
        const QString s = SquashedUpper(line);
        QString value;
        if (OptionValue(s, QStringLiteral("WIDTH="), &value)) *width = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("HEIGHT="), &value)) *height = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("LABELSACCROSS="), &value)) *across = whole(value);
        if (OptionValue(s, QStringLiteral("LABELSDOWN="), &value)) *down = whole(value);
    }
}

void TemplateReader::fail(const QString& fileName, const QString& field, int line) {
    // Only the first failure is kept. A later missing field leaves the first message in place.
    if (!m_error.ok()) return;
    m_error = db::Status(db::ErrorKind::NotFound,
                         kTemplateMissingField.arg(fileName, field).arg(line + 1).toStdString());
}

void TemplateReader::pageBreakFeed() {
    m_writer.PageFeed();
    // A feed starts no heading, so the page is counted here.
    ++m_writer.PageNo;
    ++m_writer.ClientPageNo;
}

void TemplateReader::PrintSection(const QString& tag) {
    const int start = FindSection(m_lines, tag);
    if (start < 0) return;
    for (int i = start + 1; i < m_lines.size() && ok();) {
        const QString& line = m_lines[i];
        if (IsTagLine(line, kEnd)) return;
        if (m_profile.RepeatBlocks && IsTagLine(line, kRepeat)) {
            i = ProcessRepeat(i, false);
        } else if (IsTagLine(line, kIf)) {
            i = ProcessIF(i);
        } else if (IsTagLine(line, kPageBreak)) {
            // When m_data.sectionPageBreak() is true, the tag line is passed over without a feed.
            if (!m_data.sectionPageBreak()) pageBreakFeed();
            ++i;
        } else {
            ParseLine(i);
            ++i;
        }
    }
}

void TemplateReader::PrintSectionWithinLine(const QString& tag) {
    // The line's x, pending text and memo lines are saved and cleared, so the section starts
    // fresh. They are restored afterwards, so the surrounding line goes on where it stopped.
    const double x = m_x;
    const QString pending = m_pending;
    const MemoLines memo = m_memo;
    m_x = 0;
    m_pending.clear();
    m_memo = MemoLines{};
    PrintSection(tag);
    m_x = x;
    m_pending = pending;
    m_memo = memo;
}

// Prints the lines from `from` up to the "[ELSE" (when it stops there) or "[END" of this level;
// answers the index of that line (the line count when the template ends first).
int TemplateReader::runBranch(int from, bool stopAtElse) {
    int i = from;
    while (i < m_lines.size() && ok()) {
        const QString& line = m_lines[i];
        if (IsTagLine(line, kEnd)) return i;
        if (stopAtElse && IsTagLine(line, kElse)) return i;
        if (IsTagLine(line, kIf)) {
            i = ProcessIF(i);
        } else {
            ParseLine(i);
            ++i;
        }
    }
    return std::min(i, int(m_lines.size()));
}

int TemplateReader::skipBranch(int from, bool stopAtElse) {
    // Depth counts nested "[IF" lines, so an inner "[ELSE" or "[END" does not end the skip. Only
    // an "[ELSE" at depth 0 stops it.
    int depth = 0;
    for (int i = from; i < m_lines.size(); ++i) {
        const QString& line = m_lines[i];
        if (IsTagLine(line, kEnd)) {
            if (depth == 0) return i;
            --depth;
        } else if (IsTagLine(line, kIf)) {
            ++depth;
        } else if (stopAtElse && depth == 0 && IsTagLine(line, kElse)) {
            return i;
        }
    }
    return int(m_lines.size());
}

int TemplateReader::ProcessIF(int line) {
    // A true condition runs lines up to "[ELSE" or "[END" and then skips an else branch to its
    // "[END". A false one skips to "[ELSE" or "[END" and then runs the else branch.
    const bool truth = evaluate(ParseCondition(m_lines[line]), line);
    int i;
    if (truth) {
        i = runBranch(line + 1, true);
        if (i < m_lines.size() && IsTagLine(m_lines[i], kElse)) i = skipBranch(i + 1, false);
    } else {
        i = skipBranch(line + 1, true);
        if (i < m_lines.size() && IsTagLine(m_lines[i], kElse)) {
            i = runBranch(i + 1, false);
        }
    }
    // The answer is the line after the closing "[END", or the line count when the template has
    // none.
    return std::min(i + 1, int(m_lines.size()));
}

bool TemplateReader::fieldOf(const TemplateFile& file, const QString& fileName,
                             const QString& field, int line, int* index, bool* blank) {
    // TemplateData may rename the field. An empty name means it reads as blank, yet the field as
    // written must still exist in the file.
    const QString name = m_data.fieldName(fileName, field);
    if (blank) *blank = name.isEmpty();
    // A field read as blank must still be one the file has.
    *index = file.cursor->fieldIndex((name.isEmpty() ? field : name).toStdString());
    if (*index < 0) fail(fileName, field, line);
    return *index >= 0;
}

bool TemplateReader::evaluate(const TemplateCondition& cond, int line) {
    // A condition with no file, or a file TemplateData does not know, is true, so its branch
    // prints.
    if (cond.file.isEmpty()) return true;
    const TemplateFile file = m_data.file(cond.file);
    if (!file.cursor) return true;
    int index;
    bool renamedBlank = false;
    // A missing field makes the condition false and sets m_error, which stops the walk.
    if (!fieldOf(file, cond.file, cond.field, line, &index, &renamedBlank)) return false;
    db::Cursor& c = *file.cursor;
    const bool blank = renamedBlank || file.atEnd || c.eof() || c.isEmpty() || c.isBlank(index);
    // "NULL" tests only blankness: Equal asks whether the field is blank, and any other operator
    // asks whether it is not.
    if (cond.value == QLatin1String("NULL"))
        return cond.op == ConditionOp::Equal ? blank : !blank;
    const db::FieldDef& def = c.fieldDef(index);
    if (isText(def)) {
        // The condition's value has no blanks, so neither has the field's value.
        const QString field = blank ? QString() : SquashedUpper(QString::fromStdString(c.asString(index)));
        switch (cond.op) {
        case ConditionOp::Equal: return field == cond.value;
        case ConditionOp::NotEqual: return field != cond.value;
        case ConditionOp::Contains: return field.contains(cond.value);
        case ConditionOp::Less: return field.compare(cond.value, Qt::CaseInsensitive) < 0;
        case ConditionOp::Greater: return field.compare(cond.value, Qt::CaseInsensitive) > 0;
        }
    }
    double number = 0;
    // A blank number stays 0. A stored value that cannot be read sets m_error and makes the
    // condition false.
    if (!blank && (isWholeNumber(def) || isRealNumber(def)) && !storedNumber(c, index, &number))
        return false;
    if (isWholeNumber(def)) {
        bool okInt = false;
        const int value = cond.value.toInt(&okInt);
        // A condition value that is not a whole number, such as "1.5", compares as 0.
        return CompareReals(cond.op, okInt ? value : 0, number);
    }
    if (def.type == db::FieldType::Logical) {
        // A blank logical counts as false. Only NotEqual inverts the result; Less, Greater and
        // Contains act as Equal.
        const bool fieldValue = !blank && c.asBool(index);
        const bool equal = fieldValue == IsTrueWord(cond.value);
        return cond.op == ConditionOp::NotEqual ? !equal : equal;
    }
    if (isRealNumber(def)) {
        bool okReal = false;
        const double value = cond.value.toDouble(&okReal);
        return CompareReals(cond.op, okReal ? value : 0, number);
    }
    if (def.type == db::FieldType::Date) {
        // Both sides are compared as day numbers, and a blank field or a zero date counts as 0.
        const double value = dayNumberFromDate(StrToDateDef(cond.value, 0));
        const int32_t julian = blank ? 0 : c.asDate(index);
        const double fieldDay = julian == 0 ? 0 : dayNumberFromDate(QDate::fromJulianDay(julian));
        return CompareReals(cond.op, value, fieldDay);
    }
    // Fields of any other type make the condition true.
    return true;
}

int TemplateReader::ProcessRepeat(int line, bool nested) {
    const RepeatHead head = ParseRepeatHead(m_lines[line]);
    // Only nested "[REPEATON" lines count as openers when finding this block's "[END".
    const int end = MatchingEnd(m_lines, line, {kRepeat});
    db::Cursor* primary = m_data.primary();
    // Without a primary file the block is skipped and the walk goes on after its "[END".
    if (!primary) return std::min(end + 1, int(m_lines.size()));
    const TemplateFile keyFile = m_data.repeatFile(head.file);
    int keyField = -1;
    // A missing key field ends the whole walk: the line count is returned and m_error is set.
    if (keyFile.cursor && !fieldOf(keyFile, head.file, head.field, line, &keyField))
        return int(m_lines.size());
    // The key is read again at each step because the cursor moves. With no key file the key is
    // always empty, so the run lasts until the data ends, a failure occurs or a nested limit is
    // reached.
    auto keyValue = [&] {
        return keyFile.cursor ? QString::fromStdString(keyFile.cursor->asString(keyField)) : QString();
    };
    const uint32_t startRecord = primary->recordNumber();
    const QString key = keyValue();
    int printed = 0;
    bool ended = false;
    // A step the cursor could not take ends the run with its failure, never as the data's end.
    auto advance = [&] {
        // After each move, syncTables brings the joined files onto the new primary record. This is
        // skipped at the end of the data.
        m_error = primary->next();
        ended = ok() && primary->eof();
        if (ok() && !ended) m_error = m_data.syncTables();
    };
    while (ok()) {
        // A nested block leaves the primary on the record where it stopped, so the outer block
        // must not advance again.
        bool movedByNested = false;
        for (int i = line + 1; i < end && ok();) {
            const QString& text = m_lines[i];
            if (IsTagLine(text, kRepeat)) {
                i = ProcessRepeat(i, true);
                movedByNested = true;
            } else if (IsTagLine(text, kPageBreak)) {
                pageBreakFeed();
                PrintSection(QStringLiteral("[FORMHEADING"));
                ++i;
            } else {
                ParseLine(i);
                ++i;
            }
        }
        ++printed;
        if (!ok()) break;
        if (movedByNested) {
            // The nested block records the end of the data through setPrimaryAtEnd.
            ended = m_data.primaryAtEnd() || primary->eof();
        } else {
            advance();
        }
        // Records of the same key that fail the filters are passed over.
        while (!ended && ok() && keyValue() == key && !m_data.dataOK()) advance();
        if (!ok() || ended || keyValue() != key) break;
        // The limit applies only to nested blocks. With limit 5, the block stops after five
        // records even if more share the key.
        if (nested && head.limit > 0 && printed >= head.limit) break;
    }
    // A failure ends the run here: nothing more prints, so the cursor need not be put back.
    if (!ok()) return std::min(end + 1, int(m_lines.size()));
    // Back to the block's first record for its joined files, then on to where the block stopped.
    const uint32_t stopRecord = primary->recordNumber();
    if (startRecord > 0) {
        m_error = primary->goTo(startRecord);
        if (ok()) m_error = m_data.syncTables();
    }
    // At the end of the data, the cursor is left on the last record instead of past it, and
    // primaryAtEnd records that the data ended.
    if (ok() && ended) {
        m_error = primary->last();
    } else if (ok() && stopRecord > 0) {
        m_error = primary->goTo(stopRecord);
    }
    m_data.setPrimaryAtEnd(ended);
    return std::min(end + 1, int(m_lines.size()));
}

int TemplateReader::pageNumber() const {
    // The number of the page this cell lands on: a cell that the writer will move to a new page
    // shows that page's number.
    const int size = int(std::lround(m_writer.Fonts[0].Size * m_writer.FontScale));
    const bool startsPage =
        m_writer.Row + std::max(m_writer.LineFontSize, size) > m_writer.BottomLimit - m_writer.TopLimit;
    return m_writer.PageNo + (startsPage ? 1 : 0);
}

QString TemplateReader::tokenValue(const QString& token) const {
    // TemplateData's own tokens come first. The built-in names are matched without case, and an
    // unknown token prints as written, braces included.
    if (std::optional<QString> own = m_data.tokenText(token)) return *own;
    const QString t = token.toUpper();
    if (t == QLatin1String("{NAME}")) return m_data.practiceName();
    if (t == QLatin1String("{PAGE}")) return QStringLiteral("Page %1").arg(pageNumber());
    if (t == QLatin1String("{TODAY}")) return longDate(Clock::instance().now().date());
    if (t == QLatin1String("{DATE}")) return longDate(ReportDate.date());
    return token;
}

bool TemplateReader::storedNumber(const db::Cursor& c, int field, double* value) {
    const db::Result<double> stored = c.number(field);
    if (stored) {
        *value = *stored;
        return true;
    }
    // A failed read keeps only the first error and tells the caller to stop.
    if (ok()) m_error = stored.status();
    return false;
}

std::optional<TemplateReader::TermText> TemplateReader::fieldTerm(const TemplateFile& file,
                                                                  int field,
                                                                  const TemplateItem& item) {
    TermText out;
    db::Cursor& c = *file.cursor;
    const db::FieldDef& def = c.fieldDef(field);
    const QString name = QString::fromStdString(def.name);
    // Picture fields give no text; printItem marks the item as a picture.
    if (name == QLatin1String("PICTURE") || name == QLatin1String("CHART") ||
        name == QLatin1String("PERIO")) {
        out.picture = true;
        return out;
    }
    double number = 0;
    if (name == QLatin1String("TIME")) {
        if (!storedNumber(c, field, &number)) return std::nullopt;
        // The stored time number is shown as time text and replaces the item's text so far.
        out.text = TimeDisplayText(TemplateWhole(number));
        out.replaces = true;
        return out;
    }
    // TemplateData may supply the field's text and say whether it replaces the item's text. A read
    // failure sets m_error.
    const db::Result<std::optional<QString>> own =
        m_data.fieldText(c, field, m_fileName, &out.replaces);
    if (!own) {
        if (ok()) m_error = own.status();
        return std::nullopt;
    }
    if (*own) {
        out.text = **own;
        return out;
    }
    if (def.type == db::FieldType::Float || def.type == db::FieldType::Double ||
        (def.type == db::FieldType::Numeric && def.decimals > 0)) {
        if (!storedNumber(c, field, &number)) return std::nullopt;
        // For example, 12.5 prints as "12.50".
        out.text = QString::asprintf("%.2f", number);
        return out;
    }
    if (def.type == db::FieldType::Currency) {
        if (!storedNumber(c, field, &number)) return std::nullopt;
        out.text = MoneyDisplayText(number);
        return out;
    }
    if (def.type == db::FieldType::Memo) {
        auto text = c.memoText(field);
        const int widthPoints = InchesToPoints(item.width);
        // The item's width is turned into logical pixels and 90 percent of it is kept, so a 2-inch
        // item wraps to 1.8 inches' worth of pixels.
        const int pixels = int(kLogicalPixelsPerInch * widthPoints / 72.0 * 0.9);
        QStringList lines = WrapToWidth(text ? QString::fromStdString(*text) : QString(),
                                        m_writer.font(writerFont(item.font)), pixels);
        // The first wrapped line replaces the item's text. The rest are kept for endPrintLine to
        // print on the following lines.
        out.text = lines.isEmpty() ? QString() : lines.takeFirst();
        out.replaces = true;
        out.moreLines = lines;
        return out;
    }
    out.text = FieldDisplayText(c, field);
    return out;
}

std::optional<QString> TemplateReader::functionValue(const TemplateTerm& term,
                                                     const TemplateFile& file, int field) {
    db::Cursor& c = *file.cursor;
    // A blank field gives empty text without applying the function.
    if (c.isBlank(field)) return QString();
    const db::FieldDef& def = c.fieldDef(field);
    if (def.type == db::FieldType::Date || def.type == db::FieldType::DateTime) {
        const int32_t day = c.asDate(field);
        return day ? DateFunctionText(term.function, QDate::fromJulianDay(day)) : QString();
    }
    // Fields that are neither dates nor numbers give empty text.
    if (!isWholeNumber(def) && !isRealNumber(def)) return QString();
    double number = 0;
    if (!storedNumber(c, field, &number)) return std::nullopt;
    return AmountFunctionText(term.function, number, m_profile.CentsKeepSign);
}

void TemplateReader::addFunctionValue(QString* text, const QString& value) const {
    *text = m_profile.FunctionReplacesItem ? value : *text + value;
}

void TemplateReader::printPending() {
    if (m_pending.isEmpty()) return;
    // Plain text is placed at m_x, the point just past the last item printed on the line.
    m_writer.SetColumnData(2, m_x, 0, 0, m_pending, 0, 0);
    m_pending.clear();
}

void TemplateReader::endPrintLine() {
    // A ";" prints the pending text, starts a new line, and then prints each waiting memo line on
    // its own line at the memo item's position, width, alignment and font.
    m_writer.SetColumnData(2, m_x, 0, 0, m_pending, 0, 0);
    m_writer.NewLine();
    m_x = 0;
    m_pending.clear();
    // The memo lines are taken out before printing, so the next print line does not repeat them.
    const QStringList more = m_memo.lines;
    m_memo.lines.clear();
    for (const QString& text : more) {
        if (!ok()) return;
        m_writer.SetColumnData(2, m_memo.x, 0, m_memo.width, text, m_memo.align, m_memo.font);
        m_writer.NewLine();
    }
}

void TemplateReader::ParseLine(int lineIndex) {
    const QString& line = m_lines[lineIndex];
    m_x = 0;
    for (int i = 0; i < line.size() && ok();) {
        const QChar c = line[i];
        // A stray CR or LF inside a line ends it.
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) break;
        if (c == QLatin1Char(';')) {
            endPrintLine();
            ++i;
        } else if (c == QLatin1Char('[')) {
            // Plain text gathered before the item is placed first, at the current x.
            printPending();
            TemplateItem item;
            const int next = ParseItem(line, i, &item, m_profile.Functions);
            if (next < 0) break;
            printItem(item, lineIndex);
            i = next;
        } else {
            // Plain text beyond 4000 characters on one line is dropped.
            if (m_pending.size() < kTemplatePendingChars) m_pending += c;
            ++i;
        }
    }
}

void TemplateReader::printItem(const TemplateItem& item, int line) {
    QString text;
    bool picture = false;
    QStringList memoLines;
    for (const TemplateTerm& term : item.terms) {
        switch (term.kind) {
        case TemplateTerm::Literal: text += term.text; break;
        case TemplateTerm::Token: {
            if (!term.function.isEmpty()) {
                // A function around a token works on TemplateData's amount for that token. A token
                // without an amount adds an empty value.
                const std::optional<double> amount = m_data.tokenAmount(term.text);
                addFunctionValue(&text, amount ? AmountFunctionText(term.function, *amount,
                                                                    m_profile.CentsKeepSign)
                                               : QString());
                break;
            }
            const QString squashed = SquashedUpper(term.text);
            if (squashed.startsWith(QLatin1String("{BOX")) ||
                squashed.startsWith(QLatin1String("{IMAGE"))) {
                // A BOX or IMAGE token replaces the whole text with its squashed form, which the
                // checks after the loop recognise.
                text = squashed;
            } else {
                text += tokenValue(term.text);
            }
            break;
        }
        case TemplateTerm::Field: {
            const TemplateFile file = m_data.file(term.file);
            if (!file.cursor) {
                // Only profiles with UnknownFilePrintsField print the field's name for an unknown
                // file.
                if (m_profile.UnknownFilePrintsField) text += term.text;
                break;
            }
            int index;
            bool renamedBlank = false;
            // A missing field sets m_error, and the item prints nothing.
            if (!fieldOf(file, term.file, term.text, line, &index, &renamedBlank)) return;
            if (renamedBlank) break;
            if (file.atEnd || file.cursor->eof() || file.cursor->isEmpty()) {
                // Under EndedFileEmptiesItem, a file past its end clears the text gathered so far.
                if (m_profile.EndedFileEmptiesItem) text.clear();
                break;
            }
            // A stored number that is not one stops the run: the item prints nothing.
            if (!term.function.isEmpty()) {
                const std::optional<QString> value = functionValue(term, file, index);
                if (!value) return;
                addFunctionValue(&text, *value);
                break;
            }
            // fieldTerm passes m_fileName on to TemplateData, so it is set before the call.
            m_fileName = term.file;
            const std::optional<TermText> read = fieldTerm(file, index, item);
            if (!read) return;
            const TermText& value = *read;
            if (value.picture) {
                picture = true;
                // The picture is drawn only if this marker is still the whole text at the end. A
                // later term that changes the text makes the item print as text.
                text = kPictureText;
            } else if (value.replaces) {
                text = value.text;
            } else {
                text += value.text;
            }
            // When several memo fields appear in one item, the last one's continuation lines are
            // kept.
            if (!value.moreLines.isEmpty()) memoLines = value.moreLines;
            break;
        }
        }
    }
    // The text is cut to sixteen cells' worth of characters.
    if (text.size() > kReportCellText * 16) text.truncate(kReportCellText * 16);
    if (text.startsWith(QLatin1String("{BOX"))) {
        drawBox(text);
        return;
    }
    if (text.startsWith(QLatin1String("{IMAGE"))) {
        printImage(text);
        return;
    }
    if (picture && text == kPictureText) {
        printPicture(item);
        return;
    }
    const int font = writerFont(item.font);
    const int x = InchesToPoints(item.x);
    const int width = InchesToPoints(item.width);
    m_writer.SetColumnData(2, x, InchesToPoints(item.y), width, text, item.align, font);
    if (!memoLines.isEmpty()) {
        m_memo.x = x;
        m_memo.width = width;
        m_memo.align = item.align;
        m_memo.font = font;
        m_memo.lines = memoLines;
    }
    // The next plain text starts after this item. Its width is measured with font 0 and the
    // writer's scale, whatever font the item uses.
    m_x = x + TextWidthPoints(m_writer.Fonts[0], m_writer.FontScale, text);
}

void TemplateReader::drawBox(const QString& token) {
    const QStringList f = TokenFields(token);
    auto inches = [&](int i) { return double(InchesToPoints(StrToAmount(f.value(i)))); };
    // The pen width is held within kTemplatePenLimit, and a value that is no number gives 0.
    const int pen = TemplateWhole(StrToAmount(f.value(4)), kTemplatePenLimit);
    const int print = ColorValue(f.value(5));
    const int preview = ColorValue(f.value(6));
    m_writer.DrawBox(inches(0), inches(1), inches(2), inches(3), pen, print, preview);
}

void TemplateReader::printImage(const QString& token) {
    const QStringList f = TokenFields(token);
    // An IMAGE token needs a name and three numbers, otherwise nothing is printed.
    if (f.size() < 4) return;
    const QImage picture = LoadTemplateImage(f.value(0));
    if (picture.isNull()) return;
    m_writer.PrintImage(picture, InchesToPoints(StrToAmount(f.value(1))),
                        InchesToPoints(StrToAmount(f.value(2))),
                        InchesToPoints(StrToAmount(f.value(3))));
}

void TemplateReader::printPicture(const TemplateItem& item) {
    for (const TemplateTerm& term : item.terms) {
        if (term.kind != TemplateTerm::Field) continue;
        // The first field term whose file has a current record decides the picture. The method
        // returns after it even when that picture is null.
        const TemplateFile file = m_data.pictureFile(term.file);
        if (!file.cursor || file.atEnd || file.cursor->eof()) continue;
        const QImage picture = FieldPicture(*file.cursor, term.file, term.text);
        if (!picture.isNull())
            m_writer.PrintImage(picture, InchesToPoints(item.x), InchesToPoints(item.y),
                                InchesToPoints(item.width));
        return;
    }
}

}  // namespace tolvenix
