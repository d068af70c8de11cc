/*
 * Maps teeth 1 to 32 to their place in the chart picture and maps mouse points back to teeth.
 * Upper teeth run left to right, 1 to 16; lower teeth run right to left, 17 to 32.
 */
#include "patients/chart/chart_layout.h"

namespace tolvenix::chart {

namespace {
// Where the right half of the mouth begins: the gap between teeth 8 and 9 is 20 pixels.
constexpr int kRightHalfX = 255;
constexpr int kColumnStep = 30;
}  // namespace

int ToothX(int tooth) {
    // Tooth 1 is at 0 and tooth 8 at 210; tooth 9 starts at 255; tooth 17 is at 465 under tooth
    // 16; tooth 32 is at 0.
    if (tooth <= 8) return kColumnStep * (tooth - 1);
    if (tooth <= 16) return kRightHalfX + kColumnStep * (tooth - 9);
    if (tooth <= 24) return 465 - kColumnStep * (tooth - 17);
    return 210 - kColumnStep * (tooth - 25);
}

int RootTipHeight(int tooth) {
    static constexpr int kTips[kTeeth] = {20, 19, 14, 11, 9,  0,  7,  7,  7,  7,  0,
                                          9,  11, 14, 19, 20, 44, 50, 56, 59, 60, 63,
                                          62, 59, 59, 62, 63, 60, 59, 56, 50, 44};
    // Indexed by tooth - 1, so the tooth must be 1 to kTeeth.
    return kTips[tooth - 1];
}

QRect ToothColumn(int tooth) {
    const int x = ToothX(tooth);
    const int top = IsUpper(tooth) ? 1 : 138;
    // Four pixels left of the tooth to 29 right of it, and 126 rows down.
    return QRect(QPoint(x - 4, top), QPoint(x + 29, top + 125));
}

QString ToothLabel(int tooth, bool primaryView) {
    // In the primary view teeth 4 to 13 become A to J and teeth 20 to 29 become K to T.
    if (primaryView && tooth >= 4 && tooth <= 13) return QString(QChar('A' + tooth - 4));
    if (primaryView && tooth >= 20 && tooth <= 29) return QString(QChar('K' + tooth - 20));
    return QString::number(tooth);
}

std::optional<ToothPick> ToothAt(QPoint point) {
    if (point.x() < 0 || point.x() > kChartWidth - 1 || point.y() < 0 ||
        point.y() > kChartHeight - 1)
        return std::nullopt;
    // Example: point x 253 gives x 255, which is still the left half, so column 8 picks tooth 9
    // (or 24 below).
    const int x = point.x() + 2;
    const bool leftHalf = x <= kRightHalfX;
    const int offset = leftHalf ? x : x - kRightHalfX;
    const int column = offset / kColumnStep;
    const int rest = offset % kColumnStep;
    ToothPick pick;
    if (point.y() < kLowerPickTop)
        pick.tooth = leftHalf ? column + 1 : column + 9;
    else
        pick.tooth = leftHalf ? 32 - column : 24 - column;
    // Columns are 30 wide, so the rest is 0 to 29; more than 12 is the right part of the tooth.
    const bool rightHalfOfPicture = rest > 12;
    pick.side =
        rightHalfOfPicture == MesialOnRight(pick.tooth) ? ToothSide::Mesial : ToothSide::Distal;
    return pick;
}

}  // namespace tolvenix::chart
