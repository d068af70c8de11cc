#pragma once

#include <QColor>
#include <QFont>
#include <QString>
#include <array>

namespace tolvenix {

// Table sizes of the report writer.
inline constexpr int kReportFonts = 51;      // font numbers 0 to 50
inline constexpr int kReportColumns = 41;    // columns 0 to 40
inline constexpr int kReportHeadings = 101;  // heading items
inline constexpr int kReportCellText = 255;  // longest cell text kept

// Font styles as templates store them.
enum ReportFontStyle { kFontBold = 1, kFontItalic = 2, kFontUnderline = 4, kFontStrikeOut = 8 };

// Colours are Windows colour values (0x00BBGGRR), as templates and callers give them.
inline constexpr int kColorBlack = 0x000000;
inline constexpr int kColorSilver = 0xC0C0C0;
inline constexpr int kColorWhite = 0xFFFFFF;
QColor ColorFromWinValue(int value);

struct ReportFont {
    QString Name = QStringLiteral("Arial");
    int Size = 9;   // points
    int Style = 0;  // ReportFontStyle bits
    int Color = kColorBlack;
};

// A QFont for a report font at a size in points. Font names are mapped to the metric-compatible
// Liberation fonts, so layout and output are the same on every machine.
QFont MakeReportFont(const QString& name, double points, int style);
// The family name a font choice stores: the stored name stays when the chosen family is the face
// that name prints in (a font dialog names Arial by its stand-in, Liberation Sans), so a font
// the user did not change keeps its name.
QString KeptFontFamily(const QString& stored, const QString& chosenFamily);

struct HeadingItem {
    int Type = 0;  // 0 new-line marker, 1 column cell, 2 positioned cell
    double ColOrX = 0;
    double Width = 0;
    QString Text;
    int Justify = 0;
    int Font = 0;
};

// Where a report page's output goes and how it is measured: the state the writer, the preview and
// the printing replay share.
struct ReportPageSetup {
    double MarginLeft = 1, MarginTop = 1, MarginRight = 1, MarginBottom = 1;  // inches
    double PageWidth = 8.5, PageHeight = 11.0;                                // inches
    double FontScaleBase = 1.0;
    double LineFactor = 1.2;
    double LineHeight = 0;  // inches, 0: use LineFactor
    std::array<ReportFont, kReportFonts> Fonts;
    std::array<double, kReportColumns> ColumnWidths{};  // points
    QString FooterLine1, FooterLine2;
    bool FooterRule = false;
    ReportFont FooterFont;
    int FooterAlign = 0;  // 0 left, 1 centre, 2 right

    // Out-of-range numbers from user-edited templates fall back to font 0 / column 0.
    const ReportFont& font(int number) const;
    double columnLeft(int column) const;  // points: sum of the widths of the columns before
    double columnWidth(int column) const;
};

}  // namespace tolvenix
