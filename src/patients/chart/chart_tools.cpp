/*
 * Applies chart-page clicks and the surface dialog's result to a ChartValues buffer, and builds
 * the periodontal summary text. Every edit goes through at(), which turns a tooth, half and item
 * into an index with ChartIndex. The helpers carry two edit patterns: toggle flips one item and,
 * when setting it, clears the same item in the plan; replaceTooth wipes the plan and the chosen
 * half before setting its item. ApplyTool and ApplySurfaces drop teeth outside 1 to 32 before
 * touching the buffer.
 */
#include "patients/chart/chart_tools.h"

#include <algorithm>

namespace tolvenix::chart {

namespace {

// The site names as the summary has always spelled them.
const char* const kSiteNames[kPerioDepths] = {"Distal-facial",  "Facial",  "Mesical facial",
                                              "Mesial-lingual", "Lingual", "Distal-Lingual"};

// Returns a reference into the array, so writes land in the chart; tooth 2, Plan, Crown gives (2 -
// 1) * 40 + 20 + 2 = 62.
uint8_t& at(ChartValues& chart, int tooth, ChartHalf half, int item) {
    return chart[size_t(ChartIndex(tooth, half, item))];
}

void clearHalf(ChartValues& chart, int tooth, ChartHalf half) {
    for (int item = 0; item < kHalfSize; ++item) at(chart, tooth, half, item) = 0;
}

// Crown, veneer and the like: a second click removes the mark; setting it in the completed
// work drops the same plan, since the work is done.
void toggle(ChartValues& chart, int tooth, ChartHalf half, int item) {
    uint8_t& value = at(chart, tooth, half, item);
    if (value != 0) {
        value = 0;
        return;
    }
    // When half is Plan this clears the very byte value refers to, so value must be set after it
    // or the mark would be lost.
    at(chart, tooth, ChartHalf::Plan, item) = 0;
    value = 1;
}

// Extraction, implant and pontic replace whatever the tooth held in the plan and the chosen half.
void replaceTooth(ChartValues& chart, int tooth, ChartHalf half, int item) {
    // A second click on a set item clears only that item and keeps the rest of the tooth.
    if (at(chart, tooth, half, item) != 0) {
        at(chart, tooth, half, item) = 0;
        return;
    }
    // When half is Plan both clears hit the same 20 values; setting the item last leaves it as the
    // only value set in that half.
    clearHalf(chart, tooth, ChartHalf::Plan);
    clearHalf(chart, tooth, half);
    at(chart, tooth, half, item) = 1;
}

// ApplyTool calls this only for the eight tools listed, so -1 is never passed to at().
int itemOf(ChartTool tool) {
    switch (tool) {
        case ChartTool::Endodontic:
            return ToothItem::Endodontic;
        case ChartTool::Crown:
            return ToothItem::Crown;
        case ChartTool::Veneer:
            return ToothItem::Veneer;
        case ChartTool::Impaction:
            return ToothItem::Impaction;
        case ChartTool::Abscess:
            return ToothItem::Abscess;
        case ChartTool::Apicoectomy:
            return ToothItem::Apicoectomy;
        case ChartTool::Extraction:
            return ToothItem::Extraction;
        case ChartTool::Implant:
            return ToothItem::Implant;
        default:
            return -1;
    }
}

}  // namespace

void ApplyTool(ChartValues& chart, int tooth, ChartTool tool, ChartHalf half, ToothSide side) {
    if (tooth < 1 || tooth > kTeeth) return;
    switch (tool) {
        // Both halves are emptied whatever half was chosen.
        case ChartTool::ClearTooth:
            clearHalf(chart, tooth, ChartHalf::Completed);
            clearHalf(chart, tooth, ChartHalf::Plan);
            return;
        case ChartTool::Endodontic:
        case ChartTool::Crown:
        case ChartTool::Veneer:
        case ChartTool::Impaction:
        case ChartTool::Abscess:
        case ChartTool::Apicoectomy:
            toggle(chart, tooth, half, itemOf(tool));
            return;
        case ChartTool::Extraction:
        case ChartTool::Implant:
            replaceTooth(chart, tooth, half, itemOf(tool));
            return;
        case ChartTool::BridgePontic:
            // Zeroing BridgeSide first means a click on a tooth with Bridge set removes the bridge
            // and its side together; on an empty Bridge the tooth becomes a pontic with side 0.
            at(chart, tooth, half, ToothItem::BridgeSide) = 0;
            replaceTooth(chart, tooth, half, ToothItem::Bridge);
            return;
        case ChartTool::BridgeAbutment:
            // A set Bridge, pontic or abutment, is removed with its side; otherwise, unlike the
            // pontic, the rest of the tooth is kept, and the plan's Bridge is cleared before this
            // half's is set, as in toggle. A side of None stores 0, the pontic value.
            if (at(chart, tooth, half, ToothItem::Bridge) != 0) {
                at(chart, tooth, half, ToothItem::Bridge) = 0;
                at(chart, tooth, half, ToothItem::BridgeSide) = 0;
                return;
            }
            at(chart, tooth, ChartHalf::Plan, ToothItem::Bridge) = 0;
            at(chart, tooth, half, ToothItem::Bridge) = 1;
            at(chart, tooth, half, ToothItem::BridgeSide) = static_cast<uint8_t>(side);
            return;
        // Restoration changes nothing here; its surfaces arrive through ApplySurfaces.
        case ChartTool::Restoration:
        case ChartTool::None:
            return;
    }
}

void ApplySurfaces(ChartValues& chart, int tooth, ChartHalf half, const SurfaceTicks& ticked,
                   Material material) {
    if (tooth < 1 || tooth > kTeeth) return;
    // Clearing all five surfaces first drops the unticked ones; their material values are left as
    // stored.
    for (int s = 0; s < kSurfaceCount; ++s) at(chart, tooth, half, ToothItem::Surfaces + s) = 0;
    for (int s = 0; s < kSurfaceCount; ++s) {
        if (!ticked[size_t(s)]) continue;
        // The plan's surface goes first: when the plan is the chosen half, clearing it after
        // setting it would lose the tick.
        at(chart, tooth, ChartHalf::Plan, ToothItem::Surfaces + s) = 0;
        at(chart, tooth, half, ToothItem::Surfaces + s) = 1;
        at(chart, tooth, half, ToothItem::Materials + s) = static_cast<uint8_t>(material);
    }
}

// Expects tooth 1 to 32, as ChartIndex does.
SurfaceTicks SurfacesOf(const ChartValues& chart, int tooth, ChartHalf half) {
    SurfaceTicks ticks{};
    for (int s = 0; s < kSurfaceCount; ++s)
        ticks[size_t(s)] = chart[size_t(ChartIndex(tooth, half, ToothItem::Surfaces + s))] != 0;
    return ticks;
}

QString PerioSummaryText(const PerioValues& perio) {
    static const QString kEnd = QStringLiteral("\r\n");
    QString text;
    for (int tooth = 1; tooth <= kTeeth; ++tooth) {
        const auto first = perio.begin() + PerioIndex(tooth, 0);
        // A tooth whose seven values are all zero gets no lines. Tooth 3 with mobility 2 and
        // facial depth 4 gives "Tooth 3", "  Mobility: 2", "  Facial pocket depth: 4", each ended
        // by CR LF.
        if (std::all_of(first, first + kPerioPerTooth, [](uint8_t v) { return v == 0; })) continue;
        text += QStringLiteral("Tooth %1").arg(tooth) + kEnd;
        if (const int mobility = perio[size_t(PerioIndex(tooth, kMobilitySite))]; mobility != 0)
            text += QStringLiteral("  Mobility: %1").arg(mobility) + kEnd;
        // Depths follow site order 0 to 5, and zero depths are left out.
        for (int site = 0; site < kPerioDepths; ++site)
            if (const int depth = perio[size_t(PerioIndex(tooth, site))]; depth != 0)
                text += QStringLiteral("  %1 pocket depth: %2")
                            .arg(QLatin1String(kSiteNames[site]))
                            .arg(depth) +
                        kEnd;
    }
    return text;
}

}  // namespace tolvenix::chart
