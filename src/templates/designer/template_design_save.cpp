/*
 * Turns the designer's edited items back into template text, changing only what was edited. save
 * works in four steps. It first takes items already in the template that were deleted, blanked or
 * moved out of their spans, and rewrites the ones that changed. It then places new and moved items
 * in their sections and adds fonts not written yet. Last, it records the result as read. Each edit
 * within a line moves the spans of later items on that line through shiftSpans. Each inserted line
 * moves every section and item line index through insertLine, so stored positions stay right
 * across saves.
 */
#include <cmath>

#include "core/reports/colors.h"
#include "templates/designer/template_design.h"
#include "templates/template_lexer.h"

namespace tolvenix {
namespace {

// One screen pixel at 96 per inch; a box side no larger than this is written as 0.
constexpr double kPixel = 1.0 / 96;

// Three decimals, so 1.2346 is written "1.235".
QString Inches(double value) {
    // No "-0.000" for a value that rounds to nothing.
    return QString::asprintf("%.3f", std::fabs(value) < 0.0005 ? 0.0 : value);
}

// Any value other than 1 or 2 is written LEFT.
QString AlignWord(int align) {
    return align == 1 ? QStringLiteral("CENTER") : align == 2 ? QStringLiteral("RIGHT") : QStringLiteral("LEFT");
}

// The style words are joined by a space, and the colour is turned from its stored Windows value
// into a name.
QString FontLine(const DesignFont& f) {
    return QStringLiteral("Font %1 = %2, %3, %4, %5")
        .arg(f.Number)
        .arg(f.Font.Name)
        .arg(f.Font.Size)
        .arg(FontStyleWords(f.Font.Style, QStringLiteral(" ")), ColorToName(ColorFromWinValue(f.Font.Color)));
}

// Whether the reader finds the terms ending where the item's positions are written after them.
bool TermsEndWhereWritten(const QString& terms, bool functions) {
    TemplateItem probe;
    // The terms occupy positions 1 to terms.size(), so a reader that stops at the comma reports
    // termsEnd == terms.size() + 1.
    ParseItem(QLatin1Char('[') + terms + QLatin1String(",0]"), 0, &probe, functions);
    return probe.termsEnd == terms.size() + 1;
}

}  // namespace

QString FontStyleWords(int style, const QString& joint) {
    const bool bold = style & kFontBold, italic = style & kFontItalic;
    return bold && italic ? QStringLiteral("Bold") + joint + QStringLiteral("Italic")
           : bold         ? QStringLiteral("Bold")
           : italic       ? QStringLiteral("Italic")
                          : QStringLiteral("Normal");
}

// A defaultTop item is written with y 0 so that it keeps following the current line.
QString TemplateDesign::written(const DesignItem& item) const {
    const QString x = Inches(item.x), y = item.defaultTop ? Inches(0) : Inches(item.y),
                  w = Inches(item.width);
    switch (item.kind) {
    case DesignItem::Box:
        return QStringLiteral("[{Box,%1,%2,%3,%4,%5,%6,%7}]")
            .arg(x, y, Inches(item.width <= kPixel ? 0 : item.width),
                 Inches(item.height <= kPixel ? 0 : item.height))
            .arg(item.pen)
            .arg(ColorToName(item.printColor), ColorToName(item.penColor));
    case DesignItem::Image:
        // Only x, y and width are written for an image; it has no height field.
        return QStringLiteral("[{Image,%1,%2,%3,%4}]").arg(item.imageFile, x, y, w);
    case DesignItem::Text:
        break;
    }
    // A literal is quoted; a data item's terms are written as they are.
    QString terms = item.literal ? QLatin1Char('"') + item.text + QLatin1Char('"') : item.text;
    // A literal or token left open reads up to the item's "]": closed here, or it would swallow
    // the positions written after it.
    const bool functions = m_kind != DesignKind::Form;
    // A closing quote is tried first, then '}'; only one character is ever added.
    if (!TermsEndWhereWritten(terms, functions))
        terms += TermsEndWhereWritten(terms + QLatin1Char('"'), functions) ? QLatin1Char('"') : QLatin1Char('}');
    // Text span: terms, x, y, width, the alignment word, then "Font n".
    return QStringLiteral("[%1,%2,%3,%4,%5,Font %6]")
        .arg(terms, x, y, w, AlignWord(item.align))
        .arg(item.font);
}

QString TemplateDesign::save() {
    for (auto& [id, entry] : m_items) {
        // Items not in the template yet wait for the second loop.
        if (entry.line < 0) continue;
        // A text item holding only blanks counts as gone: it is removed, or it is never placed.
        const bool blank = entry.now && entry.now->kind == DesignItem::Text && entry.now->text.trimmed().isEmpty();
        // A section change is a removal here and a placement in the second loop, because the item
        // must sit inside its new section's tags.
        if (!entry.now || blank || entry.now->section != entry.read->section) remove(entry);
        else if (*entry.now != *entry.read) rewrite(entry);
    }
    for (auto& [id, entry] : m_items) {
        const bool blank = entry.now && entry.now->kind == DesignItem::Text && entry.now->text.trimmed().isEmpty();
        if (entry.line < 0 && entry.now && !blank) place(entry);
    }
    writeFonts();
    // What the template now holds becomes the baseline, so a second save with no edits changes
    // nothing; a removed item gets nullopt and is placed again if it is brought back.
    for (auto& [id, entry] : m_items) entry.read = entry.line >= 0 ? entry.now : std::nullopt;
    return text();
}

// Moves every item on the line that starts at or after `from`, e.g. after a span 10..20 grows to
// 24, items starting at 20 or later move 4 to the right.
void TemplateDesign::shiftSpans(int line, int from, int delta) {
    for (auto& [id, other] : m_items) {
        if (other.line != line || other.start < from) continue;
        other.start += delta;
        other.end += delta;
    }
}

void TemplateDesign::rewrite(Entry& entry) {
    const QString span = written(*entry.now);
    const QString& line = m_store.line(entry.line);
    m_store.replace(entry.line, line.left(entry.start) + span + line.mid(entry.end));
    const int oldEnd = entry.end;
    entry.end = entry.start + int(span.size());
    shiftSpans(entry.line, oldEnd, entry.end - oldEnd);
}

void TemplateDesign::remove(Entry& entry) {
    const int index = entry.line;
    QString line = m_store.line(index);
    int end = entry.end;
    // The comma a reader skips after an item goes with it, or it would print as text.
    if (end < line.size() && line[end] == QLatin1Char(',')) ++end;
    line.remove(entry.start, end - entry.start);
    entry.line = -1;
    // This entry is not shifted, since its line is already -1; later items move left by the
    // removed length, comma included.
    shiftSpans(index, end, entry.start - end);
    bool othersLeft = false;
    for (const auto& [id, other] : m_items) othersLeft = othersLeft || other.line == index;
    // The last item of a line takes the line's ";" with it.
    if (!othersLeft && (line.trimmed().isEmpty() || line.trimmed() == QLatin1String(";"))) line.clear();
    // An emptied line stays as an empty line, so no other line number changes.
    m_store.replace(index, line);
}

// An EndLine equal to `at` also moves down, so a line inserted at a section's end lands inside
// that section.
void TemplateDesign::insertLine(int at, const QString& text) {
    m_store.insert(at, text);
    for (DesignSection& s : m_sections) {
        if (s.TagLine >= at) ++s.TagLine;
        if (s.EndLine >= at) ++s.EndLine;
    }
    for (auto& [id, entry] : m_items)
        if (entry.line >= at) ++entry.line;
}

int TemplateDesign::ensureSection(int index) {
    // An out-of-range section falls back to the first.
    if (index < 0 || index >= int(m_sections.size())) index = 0;
    DesignSection& s = m_sections[size_t(index)];
    if (s.TagLine < 0) {
        // The new tag pair goes before any empty remainder after the final line break, with the
        // section name in capitals.
        const int at = m_store.endInsertion();
        const QString name = s.Name.toUpper();
        insertLine(at, QLatin1Char('[') + name + QLatin1Char(']'));
        insertLine(at + 1, QStringLiteral("[END ") + name + QLatin1Char(']'));
        s.TagLine = at;
        s.EndLine = at + 1;
    }
    return index;
}

void TemplateDesign::place(Entry& entry) {
    const int index = ensureSection(entry.now->section);
    // Records the section actually used, so the saved copy compares equal on the next save.
    entry.now->section = index;
    const DesignSection& s = m_sections[size_t(index)];
    // A section that runs to the end of the template takes the item as its last line.
    const int at = std::min(s.EndLine, m_store.endInsertion());
    const QString span = written(*entry.now);
    insertLine(at, span);
    // The span is the whole new line, from column 0.
    entry.line = at;
    entry.start = 0;
    entry.end = int(span.size());
}

void TemplateDesign::writeFonts() {
    // Only fonts added since the last write are written, and each is written once.
    if (m_fontsWritten >= int(m_fonts.size())) return;
    int at = FindSection(m_store.lines(), QStringLiteral("[FONTS"));
    const bool create = at < 0;
    if (create) {
        // Without a [FONTS section, one is created at the very top, and [ENDFONT] follows the new
        // lines.
        at = 0;
        insertLine(at, QStringLiteral("[FONTS]"));
    }
    ++at;
    // Readers stop at an empty line as at the end line: new fonts go before either.
    while (!create && at < m_store.count() && !IsTagLine(m_store.line(at), QStringLiteral("[END")) &&
           !m_store.line(at).trimmed().isEmpty())
        ++at;
    for (; m_fontsWritten < int(m_fonts.size()); ++m_fontsWritten)
        insertLine(at++, FontLine(m_fonts[size_t(m_fontsWritten)]));
    if (create) insertLine(at, QStringLiteral("[ENDFONT]"));
}

}  // namespace tolvenix
