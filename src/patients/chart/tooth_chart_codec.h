#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>

namespace tolvenix::chart {

// The restorative chart: 32 teeth of 40 values, tooth 1 first. Values 0 to 19 of a tooth are the
// completed work, 20 to 39 the treatment plan, both halves laid out as ToothItem says.
inline constexpr int kTeeth = 32;
inline constexpr int kToothRecordSize = 40;
inline constexpr int kHalfSize = 20;
inline constexpr int kChartSize = kTeeth * kToothRecordSize;  // 1280
// The periodontal chart: per tooth six pocket depths, then the mobility.
inline constexpr int kPerioPerTooth = 7;
inline constexpr int kPerioDepths = 6;
inline constexpr int kPerioSize = kTeeth * kPerioPerTooth;  // 224
inline constexpr int kMaxPocketDepth = 10;
inline constexpr int kMaxMobility = 3;

using ChartValues = std::array<uint8_t, kChartSize>;
using PerioValues = std::array<uint8_t, kPerioSize>;

// Offsets within one half of a tooth record.
namespace ToothItem {
inline constexpr int Extraction = 0;
inline constexpr int Implant = 1;
inline constexpr int Crown = 2;
inline constexpr int Endodontic = 3;
inline constexpr int Bridge = 4;  // a pontic, or an abutment when BridgeSide is set
inline constexpr int Veneer = 5;
inline constexpr int Impaction = 6;
inline constexpr int Abscess = 7;
inline constexpr int Apicoectomy = 8;
inline constexpr int BridgeSide = 9;  // 0 pontic, 1 mesial, 3 distal connector
inline constexpr int Surfaces = 10;   // 10 to 14: mesial, occlusal/incisal, distal, facial, lingual
inline constexpr int Materials = 15;  // 15 to 19: the material of each surface
}  // namespace ToothItem

enum class ChartHalf { Completed = 0, Plan = kHalfSize };
// The side of a bridge abutment's connector, as stored at ToothItem::BridgeSide.
enum class ToothSide : uint8_t { None = 0, Mesial = 1, Distal = 3 };
enum class Material : uint8_t { Amalgam = 0, Composite = 1, Sealant = 2 };
inline constexpr int kSurfaceCount = 5;

// The index in a ChartValues of one item of a tooth (1 to 32) in one half.
constexpr int ChartIndex(int tooth, ChartHalf half, int item) {
    return (tooth - 1) * kToothRecordSize + static_cast<int>(half) + item;
}
// The index in a PerioValues of a tooth's depth (site 0 to 5) or mobility (site 6).
constexpr int PerioIndex(int tooth, int site) {
    return (tooth - 1) * kPerioPerTooth + site;
}
inline constexpr int kMobilitySite = 6;

// How a stored chart shorter than its full length is read: the missing characters count as 0
// (the patient window's restorative chart, the templates), or the chart counts as all zero (the
// billing window's charts, the patient window's periodontal chart).
enum class ShortChart { ZeroFill, Ignore };

// Decodes a stored chart: each character less "0" (a character below "0" counts as 0);
// characters past 1280 are ignored.
ChartValues DecodeChart(const QByteArray& stored, ShortChart rule = ShortChart::ZeroFill);
// Decodes a stored periodontal chart the same way (224 characters).
PerioValues DecodePerio(const QByteArray& stored, ShortChart rule = ShortChart::Ignore);
// The stored text: "0" plus each value, or empty when every value is 0.
QByteArray EncodeChart(const ChartValues& values);
QByteArray EncodePerio(const PerioValues& values);

}  // namespace tolvenix::chart
