#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <map>
#include <optional>
#include <vector>

#include "core/reports/report_types.h"
#include "templates/designer/template_lines.h"

namespace tolvenix {

// One template (the FORMDATA of a report definition) as the designer edits it: its items per
// section, its fonts, margins and label sheet, with no widget in sight. Positions are inches:
// x from the left margin, y from the top margin. Saving rewrites only the bracket span of each
// item that changed and leaves every other byte of the template as it was.

enum class DesignKind { Statement, Claim, Form };

// Each section's band on the page starts with a strip of this height (inches) that names it.
inline constexpr double kDesignBandStrip = 0.2;

struct DesignItem {
    enum Kind { Text, Box, Image };
    Kind kind = Text;
    int section = 0;  // index into TemplateDesign::sections()
    double x = 0, y = 0, width = 0, height = 0;
    // The item has no own vertical position and follows the current line (written with y 0);
    // it is shown at flowTop.
    bool defaultTop = false;
    double flowTop = 0;
    // Text: the literal text, or the terms of a data item as written.
    QString text;
    bool literal = false;
    int align = 0;  // 0 left, 1 centre, 2 right
    int font = 0;   // the template's font number
    // Box: pen width (negative: dashed) and the colours on paper and on screen.
    int pen = 1;
    QColor printColor = Qt::black;
    QColor penColor = Qt::black;
    // Image: the file as the template names it.
    QString imageFile;

    double top() const { return defaultTop ? flowTop : y; }
    // A rule drawn across the item rather than text.
    bool isLine() const;
    bool operator==(const DesignItem&) const = default;
};

struct DesignSection {
    QString Name;
    bool WholeForm = false;  // its items are shown as plain text (the claim's printed form)
    int TagLine = -1;        // -1: not in the template yet (written once an item goes there)
    int EndLine = -1;        // its "[END" line, or the line count when it runs to the end
    double Top = 0, Bottom = 0;  // the band it is shown in, inches below the top margin
};

struct DesignFont {
    int Number = 0;
    ReportFont Font;
};

// A font style in words, bold and italic together joined by `joint`; "Normal" for neither
// (underline has no word).
QString FontStyleWords(int style, const QString& joint);

// Why a literal text cannot be stored: the language has no escape for a double quote or a
// closing bracket inside a literal. Empty when it can.
QString LiteralTextProblem(const QString& text);
inline const QString kLiteralQuoteMessage =
    QStringLiteral("The text may not hold a double quote (\") or a closing bracket (]).");

class TemplateDesign {
public:
    explicit TemplateDesign(const QString& text);

    DesignKind kind() const { return m_kind; }
    const std::vector<DesignSection>& sections() const { return m_sections; }
    QStringList sectionNames() const;
    const std::vector<DesignFont>& fonts() const { return m_fonts; }
    // The font an item's number selects (the first line of that number), else Arial 10.
    ReportFont font(int number) const;
    double leftMargin() const { return m_left; }
    double topMargin() const { return m_top; }
    double pageWidth() const { return m_pageWidth; }
    double pageHeight() const { return m_pageHeight; }
    // The section whose band holds the point (inches below the top margin); the first when none.
    int sectionAt(double top) const;

    // The items now on the page, in reading order.
    std::vector<int> itemIds() const;
    const DesignItem* item(int id) const;
    // The template line (from 0) the item was read from; -1 for an item not in the template yet.
    int lineOf(int id) const;
    // What an item shows: the literal text, or "[" terms "]" for a data item.
    QString caption(int id) const;
    // Whether a text item is shown as plain text rather than as a data field.
    bool isPlain(int id) const;

    int addItem(const DesignItem& item);
    // Changes, removes (nullopt) or brings back an item; the undo of every edit.
    void setItem(int id, const std::optional<DesignItem>& item);
    // The template number of the font, a new "[FONTS" line when the template has none like it.
    int fontNumber(const ReportFont& font);

    // Writes what changed into the template and gives its text.
    QString save();
    QString text() const { return m_store.text(); }

private:
    struct Entry {
        std::optional<DesignItem> now;
        std::optional<DesignItem> read;  // as the template holds it; nullopt: not in it
        int line = -1;
        int start = 0, end = 0;  // the item's bracket span on its line
    };

    void readSection(const QString& name, bool wholeForm, double& linePos);
    void readLine(int index, int section, double& linePos, double& lineHeight);
    void readFonts();
    void readMargins();
    void readLabelSheet();
    bool isStructureLine(const QString& line) const;

    void rewrite(Entry& entry);
    void remove(Entry& entry);
    void place(Entry& entry);
    void writeFonts();
    void insertLine(int at, const QString& text);
    void shiftSpans(int line, int from, int delta);
    int ensureSection(int section);
    QString written(const DesignItem& item) const;

    TemplateLineStore m_store;
    DesignKind m_kind = DesignKind::Statement;
    std::vector<DesignSection> m_sections;
    std::vector<DesignFont> m_fonts;
    int m_fontsWritten = 0;  // fonts past this many are not in the template yet
    double m_left = 0, m_top = 0, m_pageWidth = 8.5, m_pageHeight = 11;
    std::map<int, Entry> m_items;
    int m_nextId = 1;
};

}  // namespace tolvenix
