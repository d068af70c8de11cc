/*
 * Measures and wraps report text against one shared 1×1 monochrome image set to 720 dots per inch,
 * so the metrics do not depend on the screen or printer. advancePoints turns that device's advance
 * into points; TextWidthPoints scales the font size before measuring, and WrapToWidth splits on
 * hard breaks, then fills each line greedily word by word.
 */
#include "templates/text_measure.h"

#include <QFontMetricsF>
#include <QImage>
#include <QRegularExpression>

namespace tolvenix {
namespace {

// Measuring resolution: 720 dots per inch, 10 dots a point.
constexpr double kMeasureDpi = 720.0;

const QImage& measureDevice() {
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        // 720 / 0.0254 is about 28346.46; adding 0.5 before truncating rounds it to 28346.
        const int dotsPerMeter = int(kMeasureDpi / 0.0254 + 0.5);
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return device;
}

double advancePoints(const QFont& font, const QString& text) {
    // QFontMetricsF takes a non-const paint device, hence the cast; the static image is only read
    // here.
    QFontMetricsF metrics(font, const_cast<QImage*>(&measureDevice()));
    // Dots to points: 720 dots is 72 points, so an advance of 144 dots gives 14.4 points.
    return metrics.horizontalAdvance(text) * 72.0 / kMeasureDpi;
}

}  // namespace

double TextWidthPoints(const ReportFont& font, double scale, const QString& text) {
    if (text.isEmpty()) return 0;
    return advancePoints(MakeReportFont(font.Name, font.Size * scale, font.Style), text);
}

QStringList WrapToWidth(const QString& text, const ReportFont& font, int widthPixels) {
    static const QRegularExpression kBreak(QStringLiteral("\r\n|\n|\r"));
    const QStringList paragraphs = text.split(kBreak);
    if (widthPixels <= 0) return paragraphs;
    const QFont qfont = MakeReportFont(font.Name, font.Size, font.Style);
    // Logical pixels to points, e.g. 96 pixels gives 72 points.
    const double limit = widthPixels * 72.0 / kLogicalPixelsPerInch;  // points
    auto fits = [&](const QString& s) { return advancePoints(qfont, s) <= limit; };
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString joined = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(joined)) {
                line = joined;
                continue;
            }
            if (!line.isEmpty()) lines << line;
            line = word;
            // A word wider than the box is broken where it reaches the edge.
            while (line.size() > 1 && !fits(line)) {
                int cut = int(line.size()) - 1;
                while (cut > 1 && !fits(line.left(cut))) --cut;
                lines << line.left(cut);
                line = line.mid(cut);
            }
        }
        // Pushed even when empty, so a blank paragraph still gives a blank line.
        lines << line;
    }
    return lines;
}

}  // namespace tolvenix
