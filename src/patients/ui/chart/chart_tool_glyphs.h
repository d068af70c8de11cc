#pragma once

#include <QIcon>
#include <QImage>

#include "patients/chart/chart_tools.h"

namespace tolvenix::ui {

// The pictures of the chart page's buttons, drawn in code in pure colours so that the tool
// glyphs can be recoloured pixel for pixel: blue and navy for the completed work, red and
// maroon for the treatment plan.
QImage ChartToolGlyph(chart::ChartTool tool, bool plan);
QImage ClearAllGlyph();
QImage CompletedWorkGlyph();
QImage TreatmentPlanGlyph();

}  // namespace tolvenix::ui
