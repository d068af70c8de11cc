/*
 * Turns template values into Qt colours and fonts, and answers bounded lookups into a page setup's
 * font and column tables, so that out-of-range numbers from templates never index past a table.
 */
#include "core/reports/report_types.h"

#include <QFontInfo>

namespace tolvenix {

// The low byte is red, as in 0x00BBGGRR: 0x0000FF gives red 255, green 0, blue 0.
QColor ColorFromWinValue(int value) {
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

QFont MakeReportFont(const QString& name, double points, int style) {
    static const struct {
        const char* from;
        const char* to;
    } kMetricTwins[] = {
        {"arial", "Liberation Sans"},         {"helvetica", "Liberation Sans"},
        {"ms sans serif", "Liberation Sans"}, {"times new roman", "Liberation Serif"},
        {"times", "Liberation Serif"},        {"times roman", "Liberation Serif"},
        {"courier new", "Liberation Mono"},
        {"courier", "Liberation Mono"},
    };
    // Names are matched trimmed and case-insensitively; a name not in the table is used as given.
    QString family = name.trimmed();
    for (const auto& twin : kMetricTwins) {
        if (family.compare(QLatin1String(twin.from), Qt::CaseInsensitive) == 0) {
            family = QString::fromLatin1(twin.to);
            break;
        }
    }
    QFont font(family);
    // A size of zero or less becomes one point.
    font.setPointSizeF(points > 0 ? points : 1);
    font.setBold(style & kFontBold);
    font.setItalic(style & kFontItalic);
    font.setUnderline(style & kFontUnderline);
    font.setStrikeOut(style & kFontStrikeOut);
    // Outlines as designed, not fitted to a screen's pixel grid.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferOutline);
    return font;
}

QString KeptFontFamily(const QString& stored, const QString& chosenFamily) {
    const QString name = stored.trimmed();
    if (name.isEmpty()) return chosenFamily;
    // The chosen family may match the name itself, the family it maps to, or the face Qt actually
    // resolves. Stored "Arial" with chosen "Liberation Sans" keeps "Arial", returned untrimmed.
    const QFont printed = MakeReportFont(name, 10, 0);
    for (const QString& face : {name, printed.family(), QFontInfo(printed).family()})
        if (face.compare(chosenFamily, Qt::CaseInsensitive) == 0) return stored;
    return chosenFamily;
}

const ReportFont& ReportPageSetup::font(int number) const {
    return Fonts[number >= 0 && number < kReportFonts ? number : 0];
}

// Widths 72 and 144 give columnLeft(2) = 216; an out-of-range column counts as column 0 and gives
// 0.
double ReportPageSetup::columnLeft(int column) const {
    if (column < 0 || column >= kReportColumns) column = 0;
    double left = 0;
    for (int c = 0; c < column; ++c) left += ColumnWidths[c];
    return left;
}

double ReportPageSetup::columnWidth(int column) const {
    return ColumnWidths[column >= 0 && column < kReportColumns ? column : 0];
}

}  // namespace tolvenix
