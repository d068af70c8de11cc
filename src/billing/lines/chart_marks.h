#pragma once

#include <QString>

#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix {

// `SetChartData` for one bill line: the marks a billing code's chart code leaves on the
// patient's permanent (teeth "1" to "32") or primary chart ("A" to "J" at tooth positions 4 to
// 13, "K" to "T" at 20 to 29). Setting an item puts 1 in the completed half and clears it in the
// plan; extractions, implants and pontics clear the tooth first. A tooth outside those names
// marks nothing.
void MarkChart(chart::ChartValues& permanent, chart::ChartValues& primary, const QString& tooth,
               const QString& surface, int chartCode);

}  // namespace tolvenix
