#pragma once

#include <QImage>
#include <QRgb>
#include <array>

namespace tolvenix::chart {

// The key colours the tooth pictures are painted in; the drawing recolours them pixel for pixel
// (root and canal removed or whitened, crown hatching and outlines in the mark colour).
namespace KeyColor {
inline constexpr QRgb Silver = 0xFFC0C0C0;         // background
inline constexpr QRgb Root = 0xFFFFFF00;           // yellow
inline constexpr QRgb RootOutline = 0xFF808000;    // olive
inline constexpr QRgb Canal = 0xFF800080;          // purple
inline constexpr QRgb Crown = 0xFFFFFFFF;          // white
inline constexpr QRgb Hatch = 0xFF008080;          // teal
inline constexpr QRgb Outline = 0xFF000000;        // black
inline constexpr QRgb CrownRootLine = 0xFF800000;  // maroon
inline constexpr QRgb Groove = 0xFF808080;         // grey, keeps its colour
}  // namespace KeyColor

inline constexpr int kOcclusalViews = 44;
inline constexpr int kIncisalViews = 8;
inline constexpr int kFillPatterns = 2;

// The picture lists of the chart, drawn once on first use: side views 25 x 70 (index tooth - 1;
// upper teeth root up, lower teeth root down), occlusal views 25 x 25 (0 to 19 the grooved
// view of the posterior teeth in tooth order, 20 to 43 their lingual view and the view of
// teeth 23 to 26), incisal views 25 x 28 (teeth 6 to 11, then 22 and 27) and the two 8 x 8
// veneer fill patterns (0 completed, 1 planned).
class ToothPictures {
public:
    static const ToothPictures& instance();

    const QImage& side(int tooth) const { return m_side[size_t(tooth - 1)]; }
    const QImage& occlusal(int index) const { return m_occlusal[size_t(index)]; }
    const QImage& incisal(int index) const { return m_incisal[size_t(index)]; }
    const QImage& fillPattern(int index) const { return m_patterns[size_t(index)]; }

private:
    ToothPictures();

    std::array<QImage, 32> m_side;
    std::array<QImage, kOcclusalViews> m_occlusal;
    std::array<QImage, kIncisalViews> m_incisal;
    std::array<QImage, kFillPatterns> m_patterns;
};

}  // namespace tolvenix::chart
