/*
 * Draws the tooth chart picture from the chart and perio values. Each tooth's side view is copied
 * from the shared tooth pictures, recoloured from its key colours and marked, then drawn into its
 * column together with crown views, extraction and impaction marks, filling dots and a perio arc.
 * DrawChart clears the whole picture to silver and draws every tooth. DrawTooth clears one tooth's
 * column and repaints it, then repaints its close neighbours clipped to that column, because their
 * marks reach into it. Silver is the background, and both the flood fill and the bridge bars
 * measure against it.
 */
#include "patients/chart/chart_renderer.h"

#include <QFontMetrics>
#include <QtMath>
#include <algorithm>
#include <optional>
#include <vector>

#include "patients/chart/chart_layout.h"
#include "patients/chart/tooth_pictures.h"

namespace tolvenix::chart {

namespace {

// The drawn white, black and purple are themselves the crown, outline and canal key colours, so
// pixels that no map changes keep those colours.
constexpr QRgb kWhite = KeyColor::Crown;
constexpr QRgb kBlack = KeyColor::Outline;
constexpr QRgb kPurple = KeyColor::Canal;

using Colour = std::optional<QRgb>;

bool has(const ChartValues& chart, int tooth, ChartHalf half, int item) {
    // Any non-zero byte counts as held; value() below gives the raw byte, such as a material or a
    // connector side.
    return chart[size_t(ChartIndex(tooth, half, item))] != 0;
}

uint8_t value(const ChartValues& chart, int tooth, ChartHalf half, int item) {
    return chart[size_t(ChartIndex(tooth, half, item))];
}

// The colour of a condition held in either half, the plan winning.
Colour conditionColour(const ChartValues& chart, int tooth, int item) {
    // Plan is tested first, so a condition held in both halves shows the planned colour.
    if (has(chart, tooth, ChartHalf::Plan, item)) return kPlannedColor;
    if (has(chart, tooth, ChartHalf::Completed, item)) return kCompletedColor;
    return std::nullopt;
}

// The tooth's mark colour: an implant, crown or bridge, planned before completed.
Colour markColour(const ChartValues& chart, int tooth) {
    // Every plan item is tested before any completed one, so a planned crown wins over a completed
    // implant.
    for (ChartHalf half : {ChartHalf::Plan, ChartHalf::Completed})
        for (int item : {ToothItem::Implant, ToothItem::Crown, ToothItem::Bridge})
            if (has(chart, tooth, half, item))
                return half == ChartHalf::Plan ? kPlannedColor : kCompletedColor;
    return std::nullopt;
}

// Fills the region around `seed` up to the pixels of the border colour (4-connected, as the
// outlines are drawn 8-connected) with the pattern, aligned to the picture's origin.
void floodFill(QImage& image, QPoint seed, QRgb border, const QImage& pattern) {
    // A seed outside the image or on the border fills nothing.
    if (!image.rect().contains(seed) || image.pixel(seed) == border) return;
    // The seen flags stop revisits: a filled pixel takes a pattern colour that is not the border,
    // so without them it would be pushed again and again.
    std::vector<bool> seen(size_t(image.width() * image.height()), false);
    std::vector<QPoint> todo{seed};
    while (!todo.empty()) {
        const QPoint p = todo.back();
        todo.pop_back();
        if (!image.rect().contains(p)) continue;
        const size_t at = size_t(p.y() * image.width() + p.x());
        if (seen[at] || image.pixel(p) == border) continue;
        seen[at] = true;
        // The pattern is indexed by picture coordinates modulo its size, so the tiles line up
        // wherever the fill starts; with a pattern 8 pixels wide, x 13 takes column 5.
        image.setPixel(p, pattern.pixel(p.x() % pattern.width(), p.y() % pattern.height()));
        // Neighbours are pushed unchecked; the bounds and border tests happen when each one is
        // popped.
        todo.insert(todo.end(),
                    {p + QPoint(1, 0), p - QPoint(1, 0), p + QPoint(0, 1), p - QPoint(0, 1)});
    }
}

template <class Map>
void recolour(QImage& image, Map map) {
    for (int y = 0; y < image.height(); ++y) {
        // Each scan line is read as QRgb values, so the image must hold 32-bit pixels.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) line[x] = map(line[x]);
    }
}

bool isSilver(const QImage& image, int x, int y) {
    return image.pixel(x, y) == KeyColor::Silver;
}

void fillRect(QImage& image, const QRect& rect, QRgb colour) {
    QPainter p(&image);
    p.fillRect(rect, QColor(colour));
}

// The side view with the tooth's own marks, before it goes into the chart.
QImage preparedSideView(int tooth, const ChartValues& chart, bool primaryView) {
    // A copy, so the marks never reach the shared picture.
    QImage side = ToothPictures::instance().side(tooth).copy();
    const bool upper = IsUpper(tooth);
    if (Colour veneer = conditionColour(chart, tooth, ToothItem::Veneer)) {
        // The crown-root line turns black first so that the fill stops there and stays in the
        // crown; pattern 1 marks a planned veneer, pattern 0 a completed one.
        recolour(side, [](QRgb c) { return c == KeyColor::CrownRootLine ? kBlack : c; });
        const int pattern = *veneer == kPlannedColor ? 1 : 0;
        floodFill(side, QPoint(13, upper ? 50 : 10), kBlack,
                  ToothPictures::instance().fillPattern(pattern));
    }
    const int r = RootTipHeight(tooth);
    if (Colour abscess = conditionColour(chart, tooth, ToothItem::Abscess)) {
        QPainter p(&side);
        p.setPen(QColor(*abscess));
        p.setBrush(QColor(*abscess));
        // A 4 by 4 dot at x 10, at the tooth's root-tip height.
        p.drawEllipse(QRect(10, r, 4, 4));
    }
    if (Colour apex = conditionColour(chart, tooth, ToothItem::Apicoectomy)) {
        QPainter p(&side);
        p.setPen(QColor(*apex));
        p.setBrush(QColor(*apex));
        if (upper) {
            // An upper tooth's triangle points up, with its tip 7 above the tip height when there
            // is room for it (r over 6); otherwise it starts at r.
            const int v = r > 6 ? r - 7 : r;
            p.drawPolygon(QPolygon({QPoint(10, v + 5), QPoint(14, v + 5), QPoint(12, v)}));
        } else {
            // A lower tooth's triangle points down from 2 below the tip height, capped at 64 so
            // its point at v + 5 stays within the 70 rows.
            const int v = std::min(r + 2, 64);
            p.drawPolygon(QPolygon({QPoint(10, v), QPoint(14, v), QPoint(12, v + 5)}));
        }
    }

    const Colour mark = markColour(chart, tooth);
    const bool implant = conditionColour(chart, tooth, ToothItem::Implant).has_value();
    // The plan's bridge, if any, decides; otherwise the completed half is read, as in
    // drawBridgeBars.
    const ChartHalf bridgeHalf = has(chart, tooth, ChartHalf::Plan, ToothItem::Bridge)
                                     ? ChartHalf::Plan
                                     : ChartHalf::Completed;
    // A bridge tooth with no connector side (0) is a pontic, so like an implant it is drawn
    // without a root.
    const bool pontic = has(chart, tooth, bridgeHalf, ToothItem::Bridge) &&
                        value(chart, tooth, bridgeHalf, ToothItem::BridgeSide) == 0;
    const bool rootless = implant || pontic;
    const QRgb canal = conditionColour(chart, tooth, ToothItem::Endodontic).value_or(kWhite);
    // Root parts of a rootless tooth become silver and vanish into the background; outlines and
    // hatching take the mark colour when there is one.
    recolour(side, [&](QRgb c) {
        switch (c) {
            case KeyColor::Root:
                return rootless ? KeyColor::Silver : kWhite;
            case KeyColor::Canal:
                return rootless ? KeyColor::Silver : canal;
            case KeyColor::RootOutline:
                return rootless ? KeyColor::Silver : kBlack;
            case KeyColor::Outline:
                return mark.value_or(kBlack);
            case KeyColor::Hatch:
            case KeyColor::CrownRootLine:
                return mark.value_or(kWhite);
            default:
                return c;
        }
    });
    // Every implant sets a mark colour, so *mark is safe to read here.
    if (implant) {
        // The post runs from the root's place to the crown.
        if (upper) {
            // From row 41 down to the first non-silver pixel at x 12, which is where the crown
            // begins; the post fills x 10 to 14 from row 20 to just above it.
            int y = 41;
            while (y < kSideHeight && isSilver(side, 12, y)) ++y;
            fillRect(side, QRect(QPoint(10, 20), QPoint(14, y - 1)), *mark);
        } else {
            // From row 29 up to the first non-silver pixel, with the post from just below it down
            // to row 49.
            int y = 29;
            while (y >= 0 && isSilver(side, 12, y)) --y;
            fillRect(side, QRect(QPoint(10, y + 1), QPoint(14, 49)), *mark);
        }
    }

    QPainter p(&side);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(9);
    font.setStyleStrategy(QFont::NoAntialias);
    p.setFont(font);
    p.setPen(QColor(kBlack));
    QPoint at;
    // Labels sit at the outer corner of each quadrant: top rows for upper teeth, row 55 for lower
    // ones.
    if (tooth <= 8)
        at = QPoint(18, 0);
    else if (tooth <= 16)
        at = QPoint(0, 0);
    else if (tooth <= 24)
        at = QPoint(0, 55);
    else
        at = QPoint(16, 55);
    // Our Arial stand-in sets two digits a pixel wider than the old screen font did: a label
    // that would run off the picture moves left just enough to stay whole.
    const QString label = ToothLabel(tooth, primaryView);
    const QRect inked = QFontMetrics(font).boundingRect(label);
    // Example: ink ending at x 8 caps x at 25 - 1 - 8 = 16, so a label set at 18 moves to 16.
    at.rx() = std::min(at.x(), kSideWidth - 1 - inked.right());
    p.drawText(QRect(at, QSize(kSideWidth, 12)), Qt::AlignLeft | Qt::AlignTop, label);
    return side;
}

// The connector bars of a bridge tooth at the crown's height, each row from 2 pixels outside
// the picture to the first pixel of the tooth.
void drawBridgeBars(QPainter& p, int tooth, const ChartValues& chart, const QImage& side,
                    QRgb colour) {
    const ChartHalf half = has(chart, tooth, ChartHalf::Plan, ToothItem::Bridge)
                               ? ChartHalf::Plan
                               : ChartHalf::Completed;
    if (!has(chart, tooth, half, ToothItem::Bridge)) return;
    const int connector = value(chart, tooth, half, ToothItem::BridgeSide);
    const bool pontic = connector == 0;
    const bool mesial = connector == int(ToothSide::Mesial);
    const bool distal = connector == int(ToothSide::Distal);
    const bool mesialRight = MesialOnRight(tooth);
    // A pontic joins both neighbours; otherwise the connector side turns into a picture side
    // through MesialOnRight, so a mesial connector on tooth 3 gives only a right bar.
    const bool left = pontic || (mesialRight ? distal : mesial);
    const bool right = pontic || (mesialRight ? mesial : distal);
    const int x = ToothX(tooth);
    // Chart rows include the side view's top (0 or 196); rowTop gives the same rows inside the
    // side view.
    const int top = SideTop(tooth) + (IsUpper(tooth) ? 50 : 10);
    const int rowTop = IsUpper(tooth) ? 50 : 10;
    // Eight rows; the left bar runs from x - 2 to just before the tooth's first non-silver pixel,
    // the right bar from just after its last one to x + 26.
    for (int row = 0; row < 8; ++row) {
        const int y = rowTop + row;
        if (left) {
            int first = 0;
            while (first < kSideWidth && isSilver(side, first, y)) ++first;
            p.fillRect(QRect(QPoint(x - 2, top + row), QPoint(x + first - 1, top + row)),
                       QColor(colour));
        }
        if (right) {
            int last = kSideWidth - 1;
            while (last >= 0 && isSilver(side, last, y)) --last;
            p.fillRect(
                QRect(QPoint(x + last + 1, top + row), QPoint(x + kSideWidth + 1, top + row)),
                QColor(colour));
        }
    }
}

// Exactly the teeth that IsAnterior leaves out.
bool isPosterior(int tooth) {
    return tooth <= 5 || (tooth >= 12 && tooth <= 21) || tooth >= 28;
}

// The 20 posterior teeth in tooth order take groove views 0 to 19.
int grooveViewIndex(int tooth) {
    if (tooth <= 5) return tooth - 1;
    if (tooth <= 21) return tooth - 7;
    return tooth - 13;
}

// For the teeth that reach it (22 and 27 take incisal views instead), this numbers the lingual
// views 20 to 43 in tooth order.
int lingualViewIndex(int tooth) {
    if (tooth <= 5) return tooth + 19;
    if (tooth <= 21) return tooth + 13;
    if (tooth <= 26) return tooth + 12;
    return tooth + 11;
}

void drawCrownView(QPainter& p, const QImage& view, QPoint at, Colour mark) {
    // Recoloured on a copy so the shared view keeps its key colours.
    QImage copy = view.copy();
    recolour(copy, [&](QRgb c) {
        if (c == KeyColor::Hatch) return mark.value_or(kWhite);
        if (c == KeyColor::Outline) return mark.value_or(kBlack);
        return c;
    });
    p.drawImage(at, copy);
}

void drawCrownViews(QPainter& p, int tooth, Colour mark) {
    const ToothPictures& pictures = ToothPictures::instance();
    const int x = ToothX(tooth);
    const bool upper = IsUpper(tooth);
    if (isPosterior(tooth)) {
        // Posterior teeth show two occlusal views, groove and lingual, at y 75 and 102 above or
        // 168 and 137 below.
        drawCrownView(p, pictures.occlusal(grooveViewIndex(tooth)), QPoint(x, upper ? 75 : 168),
                      mark);
        drawCrownView(p, pictures.occlusal(lingualViewIndex(tooth)), QPoint(x, upper ? 102 : 137),
                      mark);
    } else if (upper) {
        // Upper anteriors 6 to 11 take incisal views 0 to 5; lower canines 22 and 27 take 6 and 7.
        drawCrownView(p, pictures.incisal(tooth - 6), QPoint(x, 95), mark);
    } else if (tooth == 22 || tooth == 27) {
        drawCrownView(p, pictures.incisal(tooth == 22 ? 6 : 7), QPoint(x, 137), mark);
    } else {
        drawCrownView(p, pictures.occlusal(lingualViewIndex(tooth)), QPoint(x, 137), mark);
    }
}

// The parametric angle (1/16 degree) of the point where the ray from the ellipse's centre
// through `towards` meets it, as the arc's end points are given.
int arcAngle(const QRectF& ellipse, QPointF towards) {
    // Dividing by the half-axes gives the ellipse's parametric angle; y is negated because picture
    // y runs down while Qt's angles run counterclockwise.
    const QPointF d = towards - ellipse.center();
    const double t = qRadiansToDegrees(
        std::atan2(-d.y() / (ellipse.height() / 2), d.x() / (ellipse.width() / 2)));
    // Negative angles wrap into 0 to 360 degrees before scaling to sixteenths.
    return qRound((t < 0 ? t + 360 : t) * 16);
}

void drawPerioArc(QPainter& p, int tooth, const PerioValues& perio) {
    int deepest = 0;
    for (int site = 0; site < kPerioDepths; ++site)
        deepest = std::max<int>(deepest, perio[size_t(PerioIndex(tooth, site))]);
    const int mobility = perio[size_t(PerioIndex(tooth, kMobilitySite))];
    if (deepest == 0 && mobility == 0) return;
    static constexpr QRgb kByMobility[] = {kBlack, kCompletedColor, kPurple, kPlannedColor};
    // Mobility past kMaxMobility takes the last colour; pockets over 2 draw a 4-pixel pen instead
    // of 2.
    p.setPen(QPen(QColor(kByMobility[std::min(mobility, kMaxMobility)]), deepest > 2 ? 4 : 2));
    p.setBrush(Qt::NoBrush);
    const int x = ToothX(tooth);
    // Only teeth at x 0 (1 and 32) are left unshifted, which keeps the arc in the picture.
    const int px = x >= 4 ? x - 2 : x;
    // Deeper pockets move the arc away from the crown: up for upper teeth, down for lower ones.
    const int py = IsUpper(tooth) ? 26 - deepest : 168 + deepest;
    const QRectF ellipse(px - 10, py + 20, 50, 30);
    const QPointF from = IsUpper(tooth) ? QPointF(px + 30, py + 20) : QPointF(px, py + 50);
    const QPointF to = IsUpper(tooth) ? QPointF(px, py + 20) : QPointF(px + 30, py + 50);
    // Example: the upper ends lie at (15, -15) and (-15, -15) from the centre, which gives about
    // 59 and 121 degrees, a 62-degree arc over the top; the lower ends give about 239 to 301
    // degrees, under the bottom.
    const int start = arcAngle(ellipse, from);
    int span = arcAngle(ellipse, to) - start;
    // An end angle below the start wraps a full turn so the arc keeps running counterclockwise.
    if (span < 0) span += 360 * 16;
    p.drawArc(ellipse, start, span);
}

void drawToothContent(QImage& picture, int tooth, const ChartValues& chart,
                      const PerioValues& perio, bool primaryView, const QRect* clip) {
    // In the primary view a permanent-only tooth draws nothing, leaving its column as it was
    // cleared.
    if (primaryView && IsPermanentOnly(tooth)) return;
    const QImage side = preparedSideView(tooth, chart, primaryView);
    const Colour mark = markColour(chart, tooth);
    const int x = ToothX(tooth);
    const bool upper = IsUpper(tooth);
    QPainter p(&picture);
    // When a neighbour is redrawn, the clip keeps it painting only inside the column that was just
    // cleared.
    if (clip) p.setClipRect(*clip);
    p.drawImage(QPoint(x, SideTop(tooth)), side);
    // drawBridgeBars itself returns when the tooth has no bridge, so a crown or implant colour
    // alone draws no bars.
    if (mark) drawBridgeBars(p, tooth, chart, side, *mark);
    drawCrownViews(p, tooth, mark);

    if (Colour c = conditionColour(chart, tooth, ToothItem::Extraction)) {
        p.setPen(QPen(QColor(*c), 2));
        const int y1 = upper ? 1 : 139;
        const int y2 = upper ? 125 : 263;
        // Two crossing lines span the whole tooth column, rows 1 to 125 above or 139 to 263 below.
        p.drawLine(QPoint(x + 2, y1), QPoint(x + 23, y2));
        p.drawLine(QPoint(x + 23, y1), QPoint(x + 2, y2));
    }
    if (Colour c = conditionColour(chart, tooth, ToothItem::Impaction)) {
        p.setPen(QPen(QColor(*c), 2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(upper ? QRect(QPoint(x + 2, 11), QPoint(x + 22, 124))
                            : QRect(QPoint(x + 2, 139), QPoint(x + 22, 252)));
    }
    for (int surface = 1; surface <= kSurfaceCount; ++surface) {
        const int item = ToothItem::Surfaces + surface - 1;
        for (ChartHalf half : {ChartHalf::Plan, ChartHalf::Completed}) {
            if (!has(chart, tooth, half, item)) continue;
            const auto material = static_cast<Material>(
                value(chart, tooth, half, ToothItem::Materials + surface - 1));
            DrawFilling(p, x, material,
                        QColor(half == ChartHalf::Plan ? kPlannedColor : kCompletedColor), surface,
                        tooth);
            // Only one half is drawn per surface, the plan winning.
            break;
        }
    }
    drawPerioArc(p, tooth, perio);
}

// The teeth beside this one in its row (5 pixels apart), whose marks may reach into its column.
std::vector<int> neighbours(int tooth) {
    std::vector<int> near;
    // Only teeth in the same arch exactly 30 apart: tooth 8 gets 7 but not 9, which lies 45 away,
    // and 16 and 17 are never paired.
    for (int other : {tooth - 1, tooth + 1})
        if (other >= 1 && other <= kTeeth && IsUpper(other) == IsUpper(tooth) &&
            std::abs(ToothX(other) - ToothX(tooth)) == 30)
            near.push_back(other);
    return near;
}

}  // namespace

QImage NewChartPicture() {
    QImage picture(kChartWidth, kChartHeight, QImage::Format_RGB32);
    // Silver is the background that every later drawing step expects.
    picture.fill(KeyColor::Silver);
    return picture;
}

void DrawChart(QImage& picture, const ChartValues& chart, const PerioValues& perio,
               bool primaryView) {
    picture.fill(KeyColor::Silver);
    for (int tooth = 1; tooth <= kTeeth; ++tooth)
        DrawTooth(picture, tooth, chart, perio, primaryView);
}

void DrawTooth(QImage& picture, int tooth, const ChartValues& chart, const PerioValues& perio,
               bool primaryView) {
    // Tooth numbers outside 1 to kTeeth draw nothing.
    if (tooth < 1 || tooth > kTeeth) return;
    const QRect column = ToothColumn(tooth);
    // The column is wider than the 25-pixel side view, so clearing it erases the neighbours' marks
    // that the loop below paints back.
    fillRect(picture, column, KeyColor::Silver);
    drawToothContent(picture, tooth, chart, perio, primaryView, nullptr);
    for (int other : neighbours(tooth))
        drawToothContent(picture, other, chart, perio, primaryView, &column);
}

void DrawFilling(QPainter& painter, int x, Material material, QColor color, int surface,
                 int tooth) {
    // Out-of-range surfaces and teeth draw nothing, which also keeps dots[surface - 1] in bounds.
    if (surface < 1 || surface > kSurfaceCount || tooth < 1 || tooth > kTeeth) return;
    struct Dot {
        int dx, y;
    };
    using Dots = std::vector<Dot>;
    // Dots per surface (mesial, occlusal, distal, facial, lingual) as (dx, y) by group of teeth;
    // the groups on the other side of the mouth swap mesial and distal.
    const int k = (tooth >= 17 && tooth <= 19) || tooth >= 30 ? 154
                  : tooth == 22 || tooth == 27                ? 160
                                                              : 158;
    // In each (dx, y) pair, dx is measured from the tooth's x and y is an absolute chart row; k is
    // the top occlusal row of the lower posteriors (154 for 17 to 19 and 30 to 32, 160 for 22 and
    // 27, 158 otherwise).
    Dots dots[kSurfaceCount];
    bool mirrored = false;
    // The groups are upper posterior (1 to 5, 12 to 16), upper anterior (6 to 11), lower posterior
    // (17 to 21, 28 to 32) and lower anterior (22 to 27).
    if (tooth <= 5 || (tooth >= 12 && tooth <= 16)) {
        dots[0] = {{20, 55}, {20, 85}, {20, 113}};
        dots[1] = {{10, 64}, {10, 85}, {10, 103}};
        dots[2] = {{0, 55}, {0, 85}, {0, 113}};
        dots[3] = {{10, 55}, {10, 75}};
        dots[4] = {{10, 95}, {10, 113}};
        mirrored = tooth >= 12;
    } else if (tooth <= 11) {
        dots[0] = {{20, 55}, {20, 107}};
        dots[1] = {{10, 64}, {10, 97}};
        dots[2] = {{0, 55}, {0, 107}};
        dots[3] = {{10, 55}};
        dots[4] = {{10, 107}};
        mirrored = tooth >= 9;
    } else if (tooth <= 21 || tooth >= 28) {
        dots[0] = {{0, 148}, {0, 178}, {0, 205}};
        dots[1] = {{10, k}, {10, 178}, {10, 197}};
        dots[2] = {{20, 148}, {20, 178}, {20, 205}};
        dots[3] = {{10, 205}, {10, 188}};
        dots[4] = {{10, 146}, {10, 168}};
        mirrored = tooth >= 28;
    } else {
        dots[0] = {{0, 148}, {0, 205}};
        dots[1] = {{10, k}, {10, 197}};
        dots[2] = {{20, 148}, {20, 205}};
        dots[3] = {{10, 205}};
        dots[4] = {{10, 146}};
        mirrored = tooth >= 25;
    }
    // Mirroring covers teeth 9 to 16 and 25 to 32, so the mesial dots end up on the side
    // MesialOnRight gives.
    if (mirrored) std::swap(dots[0], dots[2]);
    painter.setPen(QPen(color, 1));
    // A composite is drawn as a hollow ring, with a white fill inside a coloured outline; every
    // other material is drawn solid.
    painter.setBrush(material == Material::Composite ? QColor(kWhite) : color);
    // Example: tooth 3, surface 1 (mesial), gives three dots at x + 20, at rows 55, 85 and 113.
    for (const Dot& dot : dots[surface - 1]) painter.drawEllipse(QRect(x + dot.dx, dot.y, 4, 4));
}

}  // namespace tolvenix::chart
