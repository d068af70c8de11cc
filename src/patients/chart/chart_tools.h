#pragma once

#include <QString>
#include <array>

#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::chart {

// The chart page's tools; Restoration opens the tooth-surface dialog instead of changing the
// tooth itself.
enum class ChartTool {
    None,
    ClearTooth,
    Endodontic,
    Crown,
    Veneer,
    Impaction,
    Abscess,
    Apicoectomy,
    Extraction,
    Implant,
    BridgePontic,
    BridgeAbutment,
    Restoration,
};

// What a click with `tool` does to `tooth` (1 to 32) in the chosen half; `side` is the side of
// the tooth that was clicked (for an abutment's connector).
void ApplyTool(ChartValues& chart, int tooth, ChartTool tool, ChartHalf half, ToothSide side);

// The tooth-surface dialog's OK: the chosen half's five surfaces are cleared, then each ticked
// surface is set with the material beside it after the same surface is cleared in the plan.
using SurfaceTicks = std::array<bool, kSurfaceCount>;
void ApplySurfaces(ChartValues& chart, int tooth, ChartHalf half, const SurfaceTicks& ticked,
                   Material material);
// The surfaces the chosen half holds (the dialog's starting ticks).
SurfaceTicks SurfacesOf(const ChartValues& chart, int tooth, ChartHalf half);

// The periodontal summary written into the notes of a saved chart image: per tooth with any
// value a heading, the mobility and each pocket depth, lines ending in CR LF; empty when the
// chart is all zero.
QString PerioSummaryText(const PerioValues& perio);

}  // namespace tolvenix::chart
