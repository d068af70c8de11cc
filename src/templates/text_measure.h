#pragma once

#include <QString>
#include <QStringList>

#include "core/reports/report_types.h"

namespace tolvenix {

// Text measured the same on every machine: the report font's metric-compatible Liberation twin,
// unhinted, at a fixed logical resolution (never the screen's or the printer's), so a template
// lays out alike in the preview, on paper, in a PDF and in a text file.

// The advance of the text in points.
double TextWidthPoints(const ReportFont& font, double scale, const QString& text);

// The lines a word-wrapping text box of the given width in logical pixels (96 per inch) shows:
// hard line breaks kept, words moved to the next line when they would pass the width, a word
// longer than a whole line broken inside. A width of 0 or less wraps nothing.
QStringList WrapToWidth(const QString& text, const ReportFont& font, int widthPixels);

inline constexpr double kLogicalPixelsPerInch = 96.0;

}  // namespace tolvenix
