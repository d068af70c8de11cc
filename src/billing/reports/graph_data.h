#pragma once

#include <QColor>
#include <QStringList>
#include <vector>

#include "billing/reports/financial_report_options.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

class FinancialLines;
class ReportRunProgress;

struct GraphPoint {
    double value = 0;
    QString label;
    QColor color;
};

// What the four charts of the graph window show.
struct GraphData {
    QStringList title;  // practice name, then the graph's name
    QStringList foot;   // "From: ..." and "To: ..." when the service dates are given
    std::vector<GraphPoint> points;
};

struct GraphOutcome {
    bool cancelled = false;
    db::Status status;
    GraphData data;  // no points: nothing to show
};

// The colour of the point at a position (0-based): red, yellow, green, blue, aqua, fuchsia,
// maroon, navy, purple, teal, and then again from red.
QColor GraphPointColor(int index);

// CalculateGraphData: sums the selected lines (line, guarantor, patient, provider, bill and
// "Include:" selections; not TranOK's tests) per provider or graph category.
GraphOutcome CalculateGraphData(FinancialLines& lines, const PracticeReportSettings& practice,
                                ReportRunProgress* progress);

}  // namespace tolvenix
