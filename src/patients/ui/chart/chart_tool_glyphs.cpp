/*
 * Draws the chart buttons' pictures with QPainter on transparent canvases. Each picture is a
 * shared tooth outline (crown and roots) plus a mark for its tool. The painter is never given
 * antialiasing, so every marked pixel holds one of the exact colours below, and ChartToolGlyph
 * relies on that to swap completed-work colours for plan colours pixel by pixel. The other three
 * functions draw fixed pictures for the half buttons and for clear-all.
 */
#include "patients/ui/chart/chart_tool_glyphs.h"

#include <QPainter>
#include <QPolygon>

namespace tolvenix::ui {

namespace {

using chart::ChartTool;

// The width and height of every glyph, in pixels.
constexpr int kSize = 24;
// Blue and navy mark completed work and are the only colours replaced in plan glyphs; ink, paper
// and grey are left unchanged.
constexpr QRgb kBlue = 0xFF0000FF;
constexpr QRgb kNavy = 0xFF000080;
constexpr QRgb kRed = 0xFFFF0000;
constexpr QRgb kMaroon = 0xFF800000;
constexpr QRgb kInk = 0xFF000000;
constexpr QRgb kPaper = 0xFFFFFFFF;
constexpr QRgb kGrey = 0xFFA0A0A0;
// Fully transparent, so only the drawn shapes show on the button.
constexpr QRgb kBackground = 0x00000000;

// The crown outline, whose lower edge at y 12 meets the top of kRoots.
const QPolygon kCrown({QPoint(5, 3), QPoint(8, 2), QPoint(12, 4), QPoint(16, 2), QPoint(19, 3),
                       QPoint(20, 8), QPoint(18, 12), QPoint(6, 12), QPoint(4, 8)});
const QPolygon kRoots({QPoint(6, 12), QPoint(7, 19), QPoint(9, 22), QPoint(11, 15), QPoint(13, 15),
                       QPoint(15, 22), QPoint(17, 19), QPoint(18, 12)});

QImage canvas() {
    QImage image(kSize, kSize, QImage::Format_ARGB32);
    image.fill(kBackground);
    return image;
}

void shape(QPainter& p, const QPolygon& polygon, QRgb fill, QRgb line) {
    p.setPen(QPen(QColor(line), 1));
    p.setBrush(QColor(fill));
    p.drawPolygon(polygon);
}

// A white tooth outlined in black; the roots are drawn first so that the crown's outline lies over
// the join.
void tooth(QPainter& p, bool roots = true) {
    if (roots) shape(p, kRoots, kPaper, kInk);
    shape(p, kCrown, kPaper, kInk);
}

void thick(QPainter& p, QRgb colour, QPoint a, QPoint b) {
    p.setPen(QPen(QColor(colour), 2));
    p.drawLine(a, b);
}

void drawTool(QPainter& p, ChartTool tool) {
    switch (tool) {
        case ChartTool::Restoration:
            tooth(p);
            shape(p, QPolygon(QRect(9, 4, 6, 4)), kBlue, kNavy);
            break;
        case ChartTool::Veneer:
            tooth(p);
            // A blue checkerboard over the crown only: a pixel is set where x + y is even and the
            // point lies inside kCrown. For example, (6, 4) is set and (6, 5) is not.
            for (int y = 3; y < 12; ++y)
                for (int x = 5; x < 20; ++x)
                    if ((x + y) % 2 == 0 && kCrown.containsPoint(QPoint(x, y), Qt::OddEvenFill))
                        p.fillRect(x, y, 1, 1, QColor(kBlue));
            break;
        case ChartTool::Crown:
            shape(p, kRoots, kPaper, kInk);
            shape(p, kCrown, kPaper, kBlue);
            // Diagonal lines from (k, 12) up to (k + 10, 2), clipped to the crown. Starting at k =
            // -12 lets the hatch reach the crown's left edge.
            p.setClipRegion(QRegion(kCrown));
            p.setPen(QPen(QColor(kBlue), 1));
            for (int k = -12; k < 24; k += 3) p.drawLine(k, 12, k + 10, 2);
            p.setClipping(false);
            break;
        case ChartTool::Endodontic:
            tooth(p);
            shape(p, QPolygon(QRect(10, 7, 4, 4)), kNavy, kNavy);
            thick(p, kBlue, QPoint(9, 12), QPoint(9, 20));
            thick(p, kBlue, QPoint(15, 12), QPoint(15, 20));
            break;
        case ChartTool::BridgePontic:
            // A navy bar across the whole width stands for the bridge, with a rootless crown drawn
            // over it.
            p.fillRect(QRect(1, 5, 22, 4), QColor(kNavy));
            shape(p,
                  QPolygon({QPoint(7, 2), QPoint(17, 2), QPoint(18, 8), QPoint(15, 13),
                            QPoint(9, 13), QPoint(6, 8)}),
                  kPaper, kBlue);
            break;
        case ChartTool::BridgeAbutment:
            p.fillRect(QRect(16, 5, 8, 4), QColor(kNavy));
            // Shifts the tooth 3 pixels left so that the bar shows on its right.
            p.translate(-3, 0);
            shape(p, kRoots, kPaper, kInk);
            shape(p, kCrown, kPaper, kBlue);
            break;
        case ChartTool::Implant:
            shape(p, kCrown, kPaper, kBlue);
            // A navy post with blue thread lines at y 14, 17 and 20 takes the place of the roots.
            p.fillRect(QRect(10, 12, 5, 11), QColor(kNavy));
            for (int y = 14; y < 23; y += 3) p.fillRect(QRect(9, y, 7, 1), QColor(kBlue));
            break;
        case ChartTool::Extraction:
            tooth(p);
            thick(p, kBlue, QPoint(3, 2), QPoint(20, 22));
            thick(p, kBlue, QPoint(20, 2), QPoint(3, 22));
            break;
        case ChartTool::Apicoectomy:
            tooth(p);
            shape(p, QPolygon({QPoint(12, 17), QPoint(16, 23), QPoint(8, 23)}), kBlue, kBlue);
            break;
        case ChartTool::Abscess:
            tooth(p);
            p.setPen(QPen(QColor(kNavy), 1));
            p.setBrush(QColor(kBlue));
            p.drawEllipse(QRect(13, 18, 5, 5));
            break;
        case ChartTool::Impaction:
            tooth(p);
            p.setPen(QPen(QColor(kBlue), 2));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRect(1, 1, 21, 22));
            break;
        case ChartTool::ClearTooth:
            tooth(p);
            shape(p, QPolygon({QPoint(12, 14), QPoint(18, 8), QPoint(23, 13), QPoint(17, 19)}),
                  kGrey, kInk);
            break;
        // None draws nothing and leaves a blank, transparent picture.
        case ChartTool::None:
            break;
    }
}

}  // namespace

QImage ChartToolGlyph(ChartTool tool, bool plan) {
    QImage image = canvas();
    {
        QPainter p(&image);
        drawTool(p, tool);
    }
    if (plan && tool != ChartTool::ClearTooth) {
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                const QRgb c = image.pixel(x, y);
                // Both tests use the colour read before any change, so a pixel just turned red is
                // not tested again.
                if (c == kBlue) image.setPixel(x, y, kRed);
                if (c == kNavy) image.setPixel(x, y, kMaroon);
            }
    }
    return image;
}

QImage ClearAllGlyph() {
    QImage image = canvas();
    QPainter p(&image);
    // At half scale three teeth fit side by side: steps of 16 and an offset of 14 place them 8
    // pixels apart and 7 pixels down in the image.
    p.scale(0.5, 0.5);
    for (int i = 0; i < 3; ++i) {
        p.save();
        p.translate(i * 16, 14);
        tooth(p);
        p.restore();
    }
    // The eraser is drawn at full size over the teeth.
    p.resetTransform();
    shape(p, QPolygon({QPoint(9, 13), QPoint(16, 6), QPoint(22, 12), QPoint(15, 19)}), kGrey, kInk);
    return image;
}

QImage CompletedWorkGlyph() {
    QImage image = canvas();
    QPainter p(&image);
    p.setPen(QPen(QColor(kBlue), 3));
    p.drawPolyline(QPolygon({QPoint(4, 12), QPoint(10, 18), QPoint(20, 5)}));
    return image;
}

QImage TreatmentPlanGlyph() {
    QImage image = canvas();
    QPainter p(&image);
    shape(p, QPolygon(QRect(5, 3, 14, 18)), kPaper, kInk);
    // Three red lines, at y 7, 11 and 15.
    for (int y = 7; y <= 17; y += 4) p.fillRect(QRect(8, y, 8, 2), QColor(kRed));
    return image;
}

}  // namespace tolvenix::ui
