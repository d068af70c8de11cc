#pragma once

#include <QColor>
#include <QImage>
#include <QPainter>

#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::chart {

// The colours of the marks: completed work blue, planned work red (where both halves hold a
// condition the planned colour wins).
inline constexpr QRgb kCompletedColor = 0xFF0000FF;
inline constexpr QRgb kPlannedColor = 0xFFFF0000;

// A chart picture (491 x 266) on its silver background.
QImage NewChartPicture();

// Draws teeth 1 to 32 into the picture. A caller that draws only one kind of chart passes the
// other buffer zeroed; `primaryView` lettered the 20 primary teeth and leaves the others empty.
void DrawChart(QImage& picture, const ChartValues& chart, const PerioValues& perio,
               bool primaryView);

// Draws one tooth's column. What the neighbouring teeth drew into the column (a bridge bar, the
// end of a periodontal arc) is drawn again, so redrawing one tooth never cuts into another.
void DrawTooth(QImage& picture, int tooth, const ChartValues& chart, const PerioValues& perio,
               bool primaryView);

// One surface restoration (surface 1 to 5: mesial, occlusal or incisal, distal, facial,
// lingual) of the tooth whose column starts at x: its dots, white for composite.
void DrawFilling(QPainter& painter, int x, Material material, QColor color, int surface, int tooth);

}  // namespace tolvenix::chart
