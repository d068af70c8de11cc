#pragma once

#include <QImage>
#include <QRectF>
#include <memory>

#include "billing/reports/graph_data.h"

class QPainter;

class QChart;

namespace tolvenix::ui {

// The four kinds of the graph window, in the order of its chart choice.
enum class GraphKind { Pie = 0, PieWithLabels = 1, VerticalBars = 2, HorizontalBars = 3 };

// A chart of the graph's points: title, series, colours and value marks as the kind shows them.
// The foot lines are not part of the chart (Qt's charts have none); PaintGraph draws them.
std::unique_ptr<QChart> BuildGraphChart(GraphKind kind, const GraphData& data);

// Paints the chart of a kind with its foot lines into a rectangle of a painter (a printer
// page or an image).
void PaintGraph(QPainter& painter, const QRectF& target, GraphKind kind, const GraphData& data);

// The chart as an image of the given size, white behind it.
QImage RenderGraph(GraphKind kind, const GraphData& data, QSize size);

// "$#,##0": whole dollars with thousands separators.
QString WholeDollars(double amount);

}  // namespace tolvenix::ui
