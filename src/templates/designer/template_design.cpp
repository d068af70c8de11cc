/*
 * Reads a report template's text into an editable design. The design kind is chosen by which
 * section tags are present. Fonts, margins and, for forms, the label sheet are read, then each
 * section in the kind's fixed order. Every bracketed item becomes a `DesignItem` whose vertical
 * place follows a running line position. Items live in `m_items` by id with two states: `read` is
 * as parsed and holds the source line and character span, `now` is as edited. `addItem` and
 * `setItem` change only `now`.
 */
#include "templates/designer/template_design.h"

#include <cmath>

#include "core/reports/colors.h"
#include "core/text/text_helpers.h"
#include "templates/template_lexer.h"
#include "templates/template_pictures.h"
#include "templates/template_profile.h"

namespace tolvenix {
namespace {

// A line of print is a sixth of an inch until a bigger font makes it taller.
constexpr double kLineHeight = 0.1667;

const QStringList& SectionNamesOf(DesignKind kind) {
    // The order of each list is the top-to-bottom order of the sections' bands. Every name in it
    // is also treated as a structure tag.
    static const QStringList statement = {
        "First Page Title", "Page Title", "Client Headings", "Client Name", "Headings", "Balance",
        "Bill Detail", "Payment Detail", "Subtotal Heading", "Bill Subtotal", "Patient Subtotal",
        "Patient Payment Totals", "Insurance Payment Totals", "Insurance Responsibility",
        "Aging Total", "Ledger Total", "Statement Total", "Insurance Paid", "Appointment Heading",
        "Appointment Detail", "Messages", "BillTotals", "Client Totals", "Client Summary",
        "Report Totals"};
    // The claim printer prints the billing dentist after the patient, so it is shown too.
    static const QStringList claim = {"Insurance Form", "Patient Information", "Billing Dentist",
                                      "Service Detail", "Claim Total"};
    static const QStringList form = {"Form Heading", "Form Detail"};
    // Statement is the kind of any template with neither a service-detail nor a form-detail
    // section.
    return kind == DesignKind::Claim ? claim : kind == DesignKind::Form ? form : statement;
}

QString SectionTag(const QString& name) {
    return QLatin1Char('[') + SquashedUpper(name);
}

bool IsPureLiteral(const QString& terms) {
    // True only for a quoted text with no inner quote and at least one character. "\"Total\""
    // passes; "\"\"" is too short; "\"A\"+\"B\"" has four quotes.
    return terms.size() > 2 && terms.startsWith(QLatin1Char('"')) && terms.endsWith(QLatin1Char('"')) &&
           terms.count(QLatin1Char('"')) == 2;
}

double PictureHeight(const QString& file, double width) {
    const QImage picture = LoadTemplateImage(file);
    // Keeps the picture's proportions: 2 inches wide for a 300×150 image gives 1 inch. A picture
    // that cannot load, or has no width, is drawn square.
    return picture.isNull() || picture.width() == 0 ? width
                                                    : width * picture.height() / picture.width();
}

}  // namespace

bool DesignItem::isLine() const {
    return kind == Text && literal &&
           (text == QLatin1String("\\-") || text == QLatin1String("\\=") || text == QLatin1String("\\."));
}

QString LiteralTextProblem(const QString& text) {
    // Returns the message when the text holds a quote or a closing bracket, and empty otherwise.
    return text.contains(QLatin1Char('"')) || text.contains(QLatin1Char(']')) ? kLiteralQuoteMessage
                                                                                : QString();
}

TemplateDesign::TemplateDesign(const QString& text) : m_store(text) {
    const QStringList& lines = m_store.lines();
    // A claim is chosen over a form when both tags are present.
    if (FindSection(lines, QStringLiteral("[SERVICEDETAIL")) >= 0) m_kind = DesignKind::Claim;
    else if (FindSection(lines, QStringLiteral("[FORMDETAIL")) >= 0) m_kind = DesignKind::Form;
    // Fonts must be read before the sections, because `readLine` takes each text item's height
    // from `font`.
    readFonts();
    readMargins();
    if (m_kind == DesignKind::Form) readLabelSheet();
    double linePos = 0;
    for (const QString& name : SectionNamesOf(m_kind))
        readSection(name, m_kind == DesignKind::Claim && m_sections.empty(), linePos);
    // The page is at least tall enough for the top margin, every band and one more strip.
    m_pageHeight = std::max(m_pageHeight, m_top + linePos + kDesignBandStrip);
}

void TemplateDesign::readFonts() {
    const TemplateProfile profile =
        m_kind == DesignKind::Form ? CustomTemplateProfile() : StatementTemplateProfile();
    const QStringList& lines = m_store.lines();
    const int tag = FindSection(lines, QStringLiteral("[FONTS"));
    if (tag < 0) return;
    for (int i = tag + 1; i < lines.size(); ++i) {
        // The fonts section ends at "[END" or at the first blank line.
        if (IsTagLine(lines[i], QStringLiteral("[END")) || lines[i].trimmed().isEmpty()) break;
        auto font = ParseFontLine(lines[i], profile);
        if (!font) continue;
        // The name as the template spells it, for the font dialog and new font lines.
        const QString& line = lines[i];
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        // The name is taken from the text between '=' and the first comma: "1=Courier New,10"
        // gives "Courier New". A line with no '=' is read from its start.
        font->Font.Name = line.mid(equals + 1).section(QLatin1Char(','), 0, 0).trimmed();
        m_fonts.push_back({font->Number, font->Font});
    }
    // Counts the fonts the template already holds; fonts added later by `fontNumber` come after
    // this count.
    m_fontsWritten = int(m_fonts.size());
}

void TemplateDesign::readMargins() {
    QString value;
    for (const QString& line : SectionLines(m_store.lines(), QStringLiteral("[MARGIN"))) {
        const QString s = SquashedUpper(line);
        // A later line overrides an earlier one.
        if (OptionValue(s, QStringLiteral("TOP="), &value)) m_top = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("LEFT="), &value)) m_left = StrToAmount(value);
    }
}

void TemplateDesign::readLabelSheet() {
    QString value;
    for (const QString& line : SectionLines(m_store.lines(), QStringLiteral("[LABELSHEET"))) {
        const QString s = SquashedUpper(line);
        // Only a positive size replaces the page width or height.
        if (OptionValue(s, QStringLiteral("WIDTH="), &value) && StrToAmount(value) > 0)
            m_pageWidth = StrToAmount(value);
        if (OptionValue(s, QStringLiteral("HEIGHT="), &value) && StrToAmount(value) > 0)
            m_pageHeight = StrToAmount(value);
    }
}

bool TemplateDesign::isStructureLine(const QString& line) const {
    static const QStringList control = {"[IF", "[ELSE", "[END", "[REPEATON", "[PAGEBREAK"};
    for (const QString& tag : control)
        if (IsTagLine(line, tag)) return true;
    for (const QString& name : SectionNamesOf(m_kind))
        if (IsTagLine(line, SectionTag(name))) return true;
    return false;
}

void TemplateDesign::readSection(const QString& name, bool wholeForm, double& linePos) {
    DesignSection section;
    section.Name = name;
    section.WholeForm = wholeForm;
    // Every section gets a band strip, even one the template lacks. `Top` is the band's start,
    // before the strip.
    section.Top = linePos;
    linePos += kDesignBandStrip;
    const int index = int(m_sections.size());
    const QStringList& lines = m_store.lines();
    const int tag = FindSection(lines, SectionTag(name));
    if (tag >= 0) {
        section.TagLine = tag;
        // Conditions and repeat blocks close with "[END" lines of their own, however spelled;
        // only the one that matches the tag ends the section.
        section.EndLine =
            MatchingEnd(lines, tag, {QStringLiteral("[IF"), QStringLiteral("[REPEATON")});
    }
    m_sections.push_back(section);
    double lineHeight = kLineHeight;
    // A section absent from the template reads no lines but keeps its strip.
    for (int i = tag + 1; tag >= 0 && i < section.EndLine; ++i) {
        // A line belongs to the first section that reads it (a section without its "[END"
        // runs on over the next).
        bool taken = false;
        // Scans every item so far, so that a line an earlier section already read is not read
        // twice.
        for (const auto& [id, entry] : m_items) taken = taken || entry.line == i;
        if (!taken && !isStructureLine(lines[i])) readLine(i, index, linePos, lineHeight);
    }
    // The band is at least one strip tall, and the running position continues from its bottom.
    m_sections.back().Bottom = linePos = std::max(linePos, section.Top + kDesignBandStrip);
}

void TemplateDesign::readLine(int index, int section, double& linePos, double& lineHeight) {
    const QString& line = m_store.line(index);
    int i = 0;
    while (i < line.size()) {
        if (line[i] == QLatin1Char(';')) {
            // ';' ends a printed line: the position moves by that line's tallest item. For
            // example, a 14-point item adds about 0.194 inch. The height is then reset to a sixth
            // of an inch.
            linePos += lineHeight;
            lineHeight = kLineHeight;
            ++i;
            continue;
        }
        if (line[i] != QLatin1Char('[')) {
            ++i;
            continue;
        }
        TemplateItem parsed;
        // Claims and statements are read with functions around terms, forms without.
        const int next = ParseItem(line, i, &parsed, m_kind != DesignKind::Form);
        // An item that cannot be parsed ends the reading of the rest of the line.
        if (next < 0) break;
        int end = next;
        // A trailing "]," is stored as ending at the ']', so the item's span excludes the comma.
        if (end - i > 2 && line[end - 1] == QLatin1Char(',') && line[end - 2] == QLatin1Char(']')) --end;
        // The terms as the reader of the template finds them.
        const QString terms = line.mid(i + 1, parsed.termsEnd - i - 1).trimmed();
        const QString squashed = SquashedUpper(terms);
        DesignItem item;
        item.section = section;
        if (squashed.startsWith(QLatin1String("{IMAGE")) || squashed.startsWith(QLatin1String("{BOX"))) {
            const QStringList f = TokenFields(terms);
            if (squashed.startsWith(QLatin1String("{IMAGE"))) {
                item.kind = DesignItem::Image;
                item.imageFile = f.value(0).trimmed();
                item.x = StrToAmount(f.value(1));
                item.y = StrToAmount(f.value(2));
                item.width = StrToAmount(f.value(3));
                item.height = PictureHeight(item.imageFile, item.width);
            } else {
                item.kind = DesignItem::Box;
                item.x = StrToAmount(f.value(0));
                item.y = StrToAmount(f.value(1));
                item.width = StrToAmount(f.value(2));
                item.height = StrToAmount(f.value(3));
                // The pen width is rounded to a whole number and held within `kTemplatePenLimit`.
                item.pen = TemplateWhole(std::round(StrToAmount(f.value(4))), kTemplatePenLimit);
                item.printColor = ColorFromName(f.value(5).trimmed());
                item.penColor = ColorFromName(f.value(6).trimmed());
            }
        } else if (!terms.isEmpty()) {
            const bool wholeForm = m_sections[size_t(section)].WholeForm;
            item.kind = DesignItem::Text;
            item.x = parsed.x;
            item.y = parsed.y;
            item.width = parsed.width;
            item.align = parsed.align;
            item.font = parsed.font;
            // Inside a claim, literals are recognised only in the whole-form section.
            item.literal = (m_kind != DesignKind::Claim || wholeForm) && IsPureLiteral(terms);
            item.text = item.literal ? terms.mid(1, terms.size() - 2) : terms;
            // The font's size in points over 72 gives inches: 10 points gives about 0.139. The
            // line height never drops below the default.
            item.height = font(item.font).Size / 72.0;
            lineHeight = std::max(lineHeight, item.height);
            // An explicit position moves the flow position to it, so later default-placed items
            // follow from there.
            if (item.y > 0) linePos = item.y;
        } else {
            // An item with empty terms is passed over without becoming an item.
            i = next;
            continue;
        }
        // A position of zero means the item follows the flow, and it is placed where the running
        // position stands.
        if (std::fabs(item.y) < 0.0001) {
            item.defaultTop = true;
            item.flowTop = linePos;
        }
        Entry entry;
        entry.now = entry.read = item;
        entry.line = index;
        entry.start = i;
        entry.end = end;
        // Both states start equal, so an item the user has not touched can be recognised.
        m_items[m_nextId++] = entry;
        i = next;
    }
}

QStringList TemplateDesign::sectionNames() const {
    QStringList out;
    for (const DesignSection& s : m_sections) out << s.Name;
    return out;
}

ReportFont TemplateDesign::font(int number) const {
    for (const DesignFont& f : m_fonts)
        if (f.Number == number) return f.Font;
    // An unknown font number gives a 10-point default.
    ReportFont fallback;
    fallback.Size = 10;
    return fallback;
}

int TemplateDesign::sectionAt(double top) const {
    int found = 0;
    for (int i = 0; i < int(m_sections.size()); ++i)
        if (m_sections[size_t(i)].Top <= top) found = i;
    return found;
}

std::vector<int> TemplateDesign::itemIds() const {
    std::vector<int> out;
    for (const auto& [id, entry] : m_items)
        if (entry.now) out.push_back(id);
    return out;
}

const DesignItem* TemplateDesign::item(int id) const {
    const auto it = m_items.find(id);
    return it == m_items.end() || !it->second.now ? nullptr : &*it->second.now;
}

bool TemplateDesign::isPlain(int id) const {
    const DesignItem* it = item(id);
    // Plain means a literal text, or any item of a whole-form section.
    return it && (it->literal || m_sections[size_t(it->section)].WholeForm);
}

QString TemplateDesign::caption(int id) const {
    const DesignItem* it = item(id);
    if (!it) return {};
    if (it->kind == DesignItem::Image) return it->imageFile;
    if (it->kind == DesignItem::Box) return {};
    if (it->literal) return it->text;
    // Whole-form text is shown without its quotes; any other expression is shown in its brackets.
    if (m_sections[size_t(it->section)].WholeForm) return QString(it->text).remove(QLatin1Char('"'));
    return QLatin1Char('[') + it->text + QLatin1Char(']');
}

int TemplateDesign::lineOf(int id) const {
    const auto it = m_items.find(id);
    // Items added after reading have no `read` state and give -1.
    return it == m_items.end() || !it->second.read ? -1 : it->second.line;
}

int TemplateDesign::addItem(const DesignItem& item) {
    const int id = m_nextId++;
    // Only `now` is set, so a new item has no source line.
    m_items[id].now = item;
    return id;
}

void TemplateDesign::setItem(int id, const std::optional<DesignItem>& item) {
    // An empty `item` deletes. An unknown id creates an entry.
    m_items[id].now = item;
}

int TemplateDesign::fontNumber(const ReportFont& font) {
    int highest = 0;
    for (const DesignFont& f : m_fonts) {
        // Names match regardless of case; size, style and colour must match exactly.
        if (f.Font.Name.compare(font.Name, Qt::CaseInsensitive) == 0 && f.Font.Size == font.Size &&
            f.Font.Style == font.Style && f.Font.Color == font.Color)
            return f.Number;
        highest = std::max(highest, f.Number);
    }
    // A new font takes one more than the highest number: with fonts 1 and 3 it becomes 4, and with
    // none it becomes 1.
    m_fonts.push_back({highest + 1, font});
    return highest + 1;
}

}  // namespace tolvenix
