#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::chart {

// The chart picture and where each tooth stands in it (pixels, x to the right, y down).
inline constexpr int kChartWidth = 491;
inline constexpr int kChartHeight = 266;
inline constexpr int kSideWidth = 25;
inline constexpr int kSideHeight = 70;
inline constexpr int kLowerSideTop = 196;
// Rows of the picture from this y down belong to the lower teeth when picking.
inline constexpr int kLowerPickTop = 132;

constexpr bool IsUpper(int tooth) {
    return tooth <= 16;
}
// Teeth 6 to 11 and 22 to 27: their occlusal surface is the incisal edge.
constexpr bool IsAnterior(int tooth) {
    return (tooth >= 6 && tooth <= 11) || (tooth >= 22 && tooth <= 27);
}
// The teeth the primary view leaves empty.
constexpr bool IsPermanentOnly(int tooth) {
    return tooth <= 3 || (tooth >= 14 && tooth <= 19) || tooth >= 30;
}
// Teeth whose picture shows the mesial side on the right (the patient's right half of the mouth).
constexpr bool MesialOnRight(int tooth) {
    return tooth <= 8 || tooth >= 25;
}

// The left edge of a tooth's column.
int ToothX(int tooth);
// The top of a tooth's side view.
inline int SideTop(int tooth) {
    return IsUpper(tooth) ? 0 : kLowerSideTop;
}
// The height in the side view where the marks at the root's tip (abscess, apicoectomy) go.
int RootTipHeight(int tooth);
// The part of the picture a tooth's drawing starts by clearing.
QRect ToothColumn(int tooth);
// The tooth's label: its number, or in the primary view its letter ("A" to "T").
QString ToothLabel(int tooth, bool primaryView);

// The tooth under a mouse point, and which side of it was clicked.
struct ToothPick {
    int tooth = 0;
    ToothSide side = ToothSide::None;
    bool operator==(const ToothPick&) const = default;
};
// Nothing when the point lies outside the picture. The gaps between teeth 8 and 9 and between
// 24 and 25 count to teeth 9 and 24 as they always have.
std::optional<ToothPick> ToothAt(QPoint point);

}  // namespace tolvenix::chart
