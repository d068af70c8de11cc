/*
 * Helpers that write and read single items of a tooth chart or a periodontal buffer by tooth, half
 * and item. Tests can then build inputs and check results without working out buffer offsets.
 */
#pragma once

#include <initializer_list>

#include "core/test_app.h"
#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::test {

// Sets one item of a tooth in a chart buffer.
inline void setItem(chart::ChartValues& values, int tooth, chart::ChartHalf half, int item,
                    int value = 1) {
    values[size_t(chart::ChartIndex(tooth, half, item))] = uint8_t(value);
}

inline uint8_t item(const chart::ChartValues& values, int tooth, chart::ChartHalf half, int item) {
    return values[size_t(chart::ChartIndex(tooth, half, item))];
}

// A surface restoration (surface 0 to 4) with its material.
inline void setSurface(chart::ChartValues& values, int tooth, chart::ChartHalf half, int surface,
                       chart::Material material) {
    setItem(values, tooth, half, chart::ToothItem::Surfaces + surface);
    setItem(values, tooth, half, chart::ToothItem::Materials + surface, int(material));
}

// Writes the given depths to sites 0, 1, 2 and onward in list order, then writes mobility to its
// own site; sites past the end of the list keep their values.
inline void setPerio(chart::PerioValues& perio, int tooth, std::initializer_list<int> depths,
                     int mobility = 0) {
    int site = 0;
    for (int d : depths) perio[size_t(chart::PerioIndex(tooth, site++))] = uint8_t(d);
    perio[size_t(chart::PerioIndex(tooth, chart::kMobilitySite))] = uint8_t(mobility);
}

}  // namespace tolvenix::test
