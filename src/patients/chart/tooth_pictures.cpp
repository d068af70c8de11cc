/*
 * Draws every tooth picture of the chart once, in key colours, and keeps them in the ToothPictures
 * lists. Each picture is plotted from fixed point lists in a canonical frame, and a Canvas mirrors
 * it for each tooth: horizontally when the mesial side is not on the right, and vertically for
 * upper side views and for lower occlusal, lingual and incisal views. kindOf sorts a tooth number
 * into molar, premolar, canine, central, lateral or lower incisor, and that kind picks the shapes
 * and root drawing. A side view paints its roots before its crown. The private constructor,
 * reached only through instance(), fills the lists in the index order the accessors expect.
 */
#include "patients/chart/tooth_pictures.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>
#include <vector>

#include "patients/chart/chart_layout.h"

namespace tolvenix::chart {

namespace {

// Every picture is drawn in a canonical frame: crown up (the biting edge at the top), the
// mesial side on the right, the facial side at the top of an occlusal view. The frame then
// mirrors it into place for each tooth.
using Shape = std::vector<QPoint>;

// clang-format off
// Side views: each crown runs from the left end of its neck round to the right end, where the
// crown-root line closes it.
const Shape kMolarCrown = {{5, 24}, {4, 21}, {2, 16}, {1, 11}, {1, 6}, {2, 3}, {5, 1}, {8, 2}, {11, 4},
                           {13, 3}, {16, 1}, {20, 1}, {22, 3}, {23, 6}, {23, 11}, {22, 16}, {20, 21},
                           {19, 24}};
const Shape kPremolarCrown = {{7, 24}, {5, 19}, {3, 13}, {3, 8}, {5, 4}, {9, 2}, {12, 0}, {15, 2},
                              {19, 4}, {21, 8}, {21, 13}, {19, 19}, {17, 24}};
const Shape kUpperCanineCrown = {{7, 26}, {6, 22}, {3, 14}, {3, 9}, {6, 5}, {12, 0}, {18, 5},
                                 {21, 9}, {21, 14}, {18, 22}, {17, 26}};
const Shape kLowerCanineCrown = {{8, 26}, {6, 22}, {4, 14}, {4, 9}, {7, 4}, {12, 0}, {17, 4},
                                 {20, 9}, {20, 14}, {18, 22}, {16, 26}};
const Shape kCentralCrown = {{6, 26}, {4, 18}, {2, 8}, {2, 4}, {3, 2}, {5, 1}, {21, 1}, {22, 2},
                             {22, 8}, {20, 18}, {18, 26}};
const Shape kLateralCrown = {{7, 26}, {6, 18}, {4, 9}, {4, 5}, {5, 3}, {7, 1}, {18, 1}, {20, 3},
                             {20, 9}, {18, 18}, {17, 26}};
const Shape kLowerIncisorCrown = {{8, 24}, {7, 18}, {6, 10}, {6, 2}, {7, 1}, {17, 1}, {18, 2},
                                  {18, 10}, {17, 18}, {16, 24}};
// Occlusal views, facial side up.
const Shape kUpperMolarOcclusal = {{5, 2}, {19, 2}, {22, 4}, {23, 8}, {22, 15}, {19, 21}, {15, 23},
                                   {6, 23}, {3, 20}, {2, 14}, {2, 6}};
const Shape kLowerMolarOcclusal = {{4, 3}, {20, 3}, {23, 6}, {23, 18}, {20, 21}, {4, 21}, {1, 18},
                                   {1, 6}};
const Shape kPremolarOcclusal = {{7, 2}, {17, 2}, {20, 5}, {21, 10}, {21, 15}, {19, 20}, {16, 22},
                                 {8, 22}, {5, 20}, {3, 15}, {3, 10}, {4, 5}};
// Lingual views of the crowns, biting edge up.
const Shape kMolarLingual = {{3, 20}, {2, 16}, {1, 11}, {1, 6}, {2, 3}, {5, 1}, {9, 2}, {11, 4},
                             {13, 3}, {16, 1}, {20, 1}, {22, 3}, {23, 6}, {23, 11}, {22, 16},
                             {21, 20}};
const Shape kPremolarLingual = {{6, 21}, {4, 17}, {3, 12}, {3, 8}, {5, 4}, {9, 2}, {12, 1}, {15, 2},
                                {19, 4}, {21, 8}, {21, 12}, {20, 17}, {18, 21}};
const Shape kLowerIncisorLingual = {{6, 2}, {7, 1}, {17, 1}, {18, 2}, {18, 6}, {16, 14}, {14, 21},
                                    {12, 23}, {10, 21}, {8, 14}, {6, 6}};
const Shape kCentralIncisal = {{2, 3}, {3, 1}, {21, 1}, {22, 3}, {22, 6}, {19, 14}, {16, 22},
                               {14, 26}, {10, 26}, {8, 22}, {5, 14}, {2, 6}};
const Shape kLateralIncisal = {{4, 3}, {5, 1}, {19, 1}, {20, 3}, {20, 6}, {17, 14}, {15, 22},
                               {13, 26}, {11, 26}, {9, 22}, {7, 14}, {4, 6}};
const Shape kUpperCanineIncisal = {{12, 0}, {16, 2}, {21, 6}, {21, 9}, {18, 16}, {15, 23}, {13, 27},
                                   {11, 27}, {9, 23}, {6, 16}, {3, 9}, {3, 6}, {8, 2}};
const Shape kLowerCanineIncisal = {{12, 0}, {15, 2}, {19, 6}, {19, 9}, {17, 16}, {14, 23}, {13, 27},
                                   {11, 27}, {10, 23}, {7, 16}, {5, 9}, {5, 6}, {9, 2}};
// clang-format on

enum class Kind { Molar, Premolar, Canine, Central, Lateral, LowerIncisor };

// Classifies each tooth by the upper tooth in the same position, so both arches share one set of
// ranges; only the incisors get a kind of their own for the lower arch.
Kind kindOf(int tooth) {
    // For a lower tooth, 33 - tooth gives the upper tooth above it: 30 gives 3, a molar, and 24
    // gives 9.
    const int q = tooth <= 16 ? tooth : 33 - tooth;  // the upper tooth above it
    if (q <= 3 || q >= 14) return Kind::Molar;
    if (q <= 5 || q >= 12) return Kind::Premolar;
    if (q == 6 || q == 11) return Kind::Canine;
    // Reached only for q 7 to 10: the lower teeth here (23 to 26) are all lower incisors, while
    // upper 8 and 9 are centrals and 7 and 10 laterals.
    if (tooth >= 17) return Kind::LowerIncisor;
    return q == 8 || q == 9 ? Kind::Central : Kind::Lateral;
}

// Draws into an image filled with the background key colour, passing every canonical point through
// the tooth's mirroring. QPainter does not antialias unless asked, so each drawn pixel is exactly
// a key colour; the hatching test and the later pixel-for-pixel recolouring depend on that.
class Canvas {
public:
    Canvas(int width, int height, bool flipX, bool flipY)
        : m_image(width, height, QImage::Format_RGB32), m_flipX(flipX), m_flipY(flipY) {
        m_image.fill(KeyColor::Silver);
    }

    // Mirrors within the image's own size: with width 25 and flipX, x 3 becomes 21 and x 12 stays
    // 12, so lines drawn at x 12 stay on the centre after mirroring.
    QPoint map(QPoint p) const {
        return {m_flipX ? m_image.width() - 1 - p.x() : p.x(),
                m_flipY ? m_image.height() - 1 - p.y() : p.y()};
    }
    QPolygon map(const Shape& shape) const {
        QPolygon polygon;
        for (QPoint p : shape) polygon << map(p);
        return polygon;
    }

    // A root: yellow inside an olive outline.
    void root(const Shape& shape) {
        const QPolygon polygon = map(shape);
        QPainter p(&m_image);
        p.setPen(QPen(QColor(KeyColor::RootOutline), 1));
        p.setBrush(QColor(KeyColor::Root));
        p.drawPolygon(polygon);
    }
    // A crown: white with teal diagonal hatching inside a black outline.
    void crown(const Shape& shape) {
        const QPolygon polygon = map(shape);
        {
            // The fill goes on without a pen so that the whole interior is plain Crown for the
            // hatching pass.
            QPainter p(&m_image);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(KeyColor::Crown));
            p.drawPolygon(polygon);
        }
        // Hatches every fourth diagonal, and only on pixels that are still exactly Crown, so the
        // silver background, roots and canals are left alone; the scan covers the whole image, so
        // any other Crown-coloured pixel on the canvas would be hatched as well.
        for (int y = 0; y < m_image.height(); ++y)
            for (int x = 0; x < m_image.width(); ++x)
                if ((x + y) % 4 == 0 && m_image.pixel(x, y) == KeyColor::Crown)
                    m_image.setPixel(x, y, KeyColor::Hatch);
        // The outline goes on last, over the edge of the fill.
        QPainter p(&m_image);
        p.setPen(QPen(QColor(KeyColor::Outline), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPolygon(polygon);
    }
    // A side view's crown, closed at its neck by the crown-root line.
    void sideCrown(const Shape& shape) {
        crown(shape);
        // drawPolygon has already closed the shape in the outline colour; this redraws that
        // closing edge, between the two neck ends, in the crown-root colour.
        line(shape.front(), shape.back(), KeyColor::CrownRootLine);
    }
    void line(QPoint a, QPoint b, QRgb colour) { lines({a, b}, colour); }
    // Drawn as a polyline, so the points stay open, and mirrored like the shapes.
    void lines(const Shape& points, QRgb colour) {
        QPainter p(&m_image);
        p.setPen(QPen(QColor(colour), 1));
        p.drawPolyline(map(points));
    }

    QImage image() const { return m_image; }

private:
    QImage m_image;
    bool m_flipX;
    bool m_flipY;
};

// Roots hang from the neck of the crown down to the tip, with purple canals.
void singleRoot(Canvas& c, int xl, int xr, int neck, int tip) {
    // With neck 26 and tip 56 (length 30), the root narrows at neck + 12 and neck + 22 (integer
    // fifths and quarters) to a point at x 12.
    const int length = tip - neck;
    c.root({{xl, neck},
            {xl + 1, neck + length * 2 / 5},
            {xl + 3, neck + length * 3 / 4},
            {11, tip - 1},
            {12, tip},
            {13, tip - 1},
            {xr - 3, neck + length * 3 / 4},
            {xr - 1, neck + length * 2 / 5},
            {xr, neck}});
    // Two canal lines side by side down the middle stop two and three pixels short of the tip,
    // inside the root.
    c.line({12, neck + 1}, {12, tip - 2}, KeyColor::Canal);
    c.line({11, neck + 1}, {11, tip - 3}, KeyColor::Canal);
}

// Two roots leaning together, the mesial one longer.
void lowerMolarRoots(Canvas& c, int neck, int tip) {
    const int length = tip - neck;
    // One outline covers both roots: the points (11, neck + 11), (12, neck + 8) and (13, neck +
    // 11) turn it back up into the fork between them.
    c.root({{5, neck},
            {5, neck + 6},
            {6, neck + length * 3 / 5},
            {8, tip - 1},
            {9, tip},
            {10, tip - 2},
            {11, neck + 11},
            {12, neck + 8},
            {13, neck + 11},
            {13, tip - 2},
            {14, tip},
            {15, tip - 2},
            {17, neck + length / 2},
            {19, neck + 6},
            {19, neck}});
    c.line({8, neck + 2}, {9, tip - 2}, KeyColor::Canal);
    c.line({16, neck + 2}, {14, tip - 2}, KeyColor::Canal);
}

// Two flared buccal roots in front of the longer palatal root.
void upperMolarRoots(Canvas& c, int neck, int tip) {
    // The buccal roots end 4 pixels above the palatal tip but at least 10 below the neck: neck 24
    // with tip 40 gives 36, and with tip 36 gives 34.
    const int buccalTip = std::max(tip - 4, neck + 10);
    // The palatal root is painted first, so the buccal roots drawn after it cover it where they
    // overlap.
    c.root({{9, neck},
            {10, neck + (tip - neck) / 2},
            {11, tip - 1},
            {12, tip},
            {13, tip - 1},
            {14, neck + (tip - neck) / 2},
            {15, neck}});
    c.line({12, neck + 8}, {12, tip - 2}, KeyColor::Canal);
    c.root({{5, neck},
            {4, neck + 6},
            {3, buccalTip - 3},
            {4, buccalTip},
            {6, buccalTip - 1},
            {9, neck + 10},
            {12, neck + 7},
            {15, neck + 10},
            {18, buccalTip - 1},
            {20, buccalTip},
            {21, buccalTip - 3},
            {20, neck + 6},
            {19, neck}});
    c.line({6, neck + 2}, {5, buccalTip - 2}, KeyColor::Canal);
    c.line({18, neck + 2}, {19, buccalTip - 2}, KeyColor::Canal);
}

QImage sideView(int tooth) {
    const bool upper = IsUpper(tooth);
    // Upper teeth are mirrored vertically so their roots point up, since the canonical shapes
    // always hang the root below.
    Canvas c(kSideWidth, kSideHeight, !MesialOnRight(tooth), upper);
    const Kind kind = kindOf(tooth);
    const Shape* crown = nullptr;
    switch (kind) {
        case Kind::Molar:
            crown = &kMolarCrown;
            break;
        case Kind::Premolar:
            crown = &kPremolarCrown;
            break;
        case Kind::Canine:
            crown = upper ? &kUpperCanineCrown : &kLowerCanineCrown;
            break;
        case Kind::Central:
            crown = &kCentralCrown;
            break;
        case Kind::Lateral:
            crown = &kLateralCrown;
            break;
        case Kind::LowerIncisor:
            crown = &kLowerIncisorCrown;
            break;
    }
    // Every side crown starts and ends at its neck, so its first and last points give the root's
    // width and the neck height.
    const QPoint neckLeft = crown->front();
    const QPoint neckRight = crown->back();
    const int neck = neckLeft.y();
    // The marks at the root's tip sit on it: the tip is 2 (upper) or 3 (lower) pixels into
    // the 5-pixel mark.
    const int r = RootTipHeight(tooth);
    // For an upper tooth with side height H, the tip lands after the vertical mirror at H - 1 - (H
    // - 3 - r) = r + 2; a lower tooth's lands at r + 3. The clamp keeps at least 12 pixels of root
    // below the neck and the tip inside the image.
    const int tip = std::clamp(upper ? kSideHeight - 3 - r : r + 3, neck + 12, kSideHeight - 2);
    // Premolars, canines and incisors share the single root fitted between their neck ends; only
    // molars get the multi-root drawings.
    if (kind != Kind::Molar)
        singleRoot(c, neckLeft.x(), neckRight.x(), neck, tip);
    else if (upper)
        upperMolarRoots(c, neck, tip);
    else
        lowerMolarRoots(c, neck, tip);
    // The crown goes on after the roots, so it covers their top edges at the neck.
    c.sideCrown(*crown);
    return c.image();
}

// The grooved view of a posterior tooth's biting surface.
QImage occlusalView(int tooth) {
    // Lower teeth are mirrored vertically, which moves the facial side from the top to the bottom
    // edge.
    Canvas c(25, 25, !MesialOnRight(tooth), !IsUpper(tooth));
    if (kindOf(tooth) == Kind::Molar && IsUpper(tooth)) {
        c.crown(kUpperMolarOcclusal);
        c.lines({{5, 12}, {9, 11}, {13, 12}, {18, 11}}, KeyColor::Groove);
        c.line({12, 4}, {13, 11}, KeyColor::Groove);
        c.line({9, 12}, {7, 20}, KeyColor::Groove);
    } else if (kindOf(tooth) == Kind::Molar) {
        c.crown(kLowerMolarOcclusal);
        c.lines({{4, 12}, {8, 11}, {12, 12}, {16, 11}, {20, 12}}, KeyColor::Groove);
        c.line({9, 4}, {9, 11}, KeyColor::Groove);
        c.line({16, 4}, {15, 11}, KeyColor::Groove);
        c.line({12, 13}, {12, 20}, KeyColor::Groove);
    } else if (tooth == 20 || tooth == 29) {  // the lower second premolar's three cusps
        c.crown(kPremolarOcclusal);
        c.lines({{7, 10}, {12, 13}, {17, 10}}, KeyColor::Groove);
        c.line({12, 14}, {12, 19}, KeyColor::Groove);
    } else {
        c.crown(kPremolarOcclusal);
        c.line({8, 12}, {16, 12}, KeyColor::Groove);
        c.lines({{7, 10}, {8, 12}, {7, 14}}, KeyColor::Groove);
        c.lines({{17, 10}, {16, 12}, {17, 14}}, KeyColor::Groove);
    }
    return c.image();
}

// The lingual view of a crown, its biting edge towards the occlusal view.
QImage lingualView(int tooth) {
    // The constructor passes only molars, premolars and lower incisors here, and the premolars
    // take the default branch.
    Canvas c(25, 25, !MesialOnRight(tooth), !IsUpper(tooth));
    switch (kindOf(tooth)) {
        case Kind::Molar:
            c.crown(kMolarLingual);
            c.line({12, 5}, {12, 11}, KeyColor::Groove);
            break;
        case Kind::LowerIncisor:
            c.crown(kLowerIncisorLingual);
            c.line({8, 4}, {10, 14}, KeyColor::Groove);
            c.line({16, 4}, {14, 14}, KeyColor::Groove);
            break;
        default:
            c.crown(kPremolarLingual);
            break;
    }
    return c.image();
}

// The lingual view of a front tooth: the incisal edge, the marginal ridges and the cingulum.
QImage incisalView(int tooth) {
    // The extra height fits the canine shapes, which reach y 27.
    Canvas c(25, 28, !MesialOnRight(tooth), !IsUpper(tooth));
    switch (kindOf(tooth)) {
        case Kind::Central:
            c.crown(kCentralIncisal);
            c.line({5, 4}, {9, 18}, KeyColor::Groove);
            c.line({19, 4}, {15, 18}, KeyColor::Groove);
            c.line({10, 20}, {14, 20}, KeyColor::Groove);
            break;
        case Kind::Lateral:
            c.crown(kLateralIncisal);
            c.line({7, 4}, {10, 17}, KeyColor::Groove);
            c.line({17, 4}, {14, 17}, KeyColor::Groove);
            break;
        default:  // canines
            // The constructor sends only teeth 6 to 11, 22 and 27 here, so this branch gets the
            // canines 6, 11, 22 and 27.
            c.crown(IsUpper(tooth) ? kUpperCanineIncisal : kLowerCanineIncisal);
            c.line({12, 3}, {12, 20}, KeyColor::Groove);
            break;
    }
    return c.image();
}

// A checked 8 x 8 fill in the mark colour of its half.
QImage makeFillPattern(QRgb colour) {
    // Alternates the colour with Crown white by the parity of x + y, so 32 of the 64 pixels carry
    // the mark colour.
    QImage pattern(8, 8, QImage::Format_RGB32);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            pattern.setPixel(x, y, (x + y) % 2 == 0 ? colour : KeyColor::Crown);
    return pattern;
}

}  // namespace

const ToothPictures& ToothPictures::instance() {
    // A function-local static is built on the first call, and the language makes that construction
    // happen once, even with concurrent first callers.
    static const ToothPictures pictures;
    return pictures;
}

ToothPictures::ToothPictures() {
    for (int tooth = 1; tooth <= kTeeth; ++tooth) m_side[size_t(tooth - 1)] = sideView(tooth);
    int first = 0;
    for (int tooth = 1; tooth <= kTeeth; ++tooth) {
        // Teeth 1 to 5, 12 to 21 and 28 to 32 are posterior, 20 in all, so this fills indexes 0 to
        // 19 in tooth order.
        if (kindOf(tooth) == Kind::Molar || kindOf(tooth) == Kind::Premolar)
            m_occlusal[size_t(first++)] = occlusalView(tooth);
    }
    // The lingual views follow from index 20: teeth 1 to 5 at 20 to 24, 12 to 21 at 25 to 34,
    // lower incisors 23 to 26 at 35 to 38 and 28 to 32 at 39 to 43, filling all 44 slots. Each
    // offset drops by the number of teeth skipped before its range.
    for (int tooth = 1; tooth <= 5; ++tooth) m_occlusal[size_t(tooth + 19)] = lingualView(tooth);
    for (int tooth = 12; tooth <= 21; ++tooth) m_occlusal[size_t(tooth + 13)] = lingualView(tooth);
    for (int tooth = 23; tooth <= 26; ++tooth) m_occlusal[size_t(tooth + 12)] = lingualView(tooth);
    for (int tooth = 28; tooth <= 32; ++tooth) m_occlusal[size_t(tooth + 11)] = lingualView(tooth);
    // Incisal views: teeth 6 to 11 at indexes 0 to 5, then the lower canines 22 and 27 at 6 and 7.
    for (int tooth = 6; tooth <= 11; ++tooth) m_incisal[size_t(tooth - 6)] = incisalView(tooth);
    m_incisal[6] = incisalView(22);
    m_incisal[7] = incisalView(27);
    m_patterns[0] = makeFillPattern(0xFF0000FF);
    m_patterns[1] = makeFillPattern(0xFFFF0000);
}

}  // namespace tolvenix::chart
