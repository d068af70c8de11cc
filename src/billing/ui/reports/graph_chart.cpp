/*
 * Builds Qt charts from graph data and paints them for screen, printer or image. BuildGraphChart
 * makes a white, non-animated chart with a centred rich-text title. It then adds either a pie
 * series or a stacked bar series laid out so each point gets its own coloured bar. PaintGraph lays
 * that chart out in a temporary scene at a logical size and renders it scaled into the target
 * rectangle. It then draws the bar value marks and the foot lines on top, since neither is part of
 * the chart. RenderGraph is PaintGraph into a white image, and WholeDollars formats every amount
 * shown.
 */
#include "billing/ui/reports/graph_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHorizontalStackedBarSeries>
#include <QLegend>
#include <QLocale>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <cmath>

namespace tolvenix::ui {
namespace {

// Fonts in logical pixels, so that text keeps its size against the chart on any device.
QFont PixelFont(const QString& family, int pixels) {
    // The family is only requested; another font is substituted if it is not installed.
    QFont font(family);
    // A pixel size, not a point size, so text scales with the painter transform in PaintGraph
    // rather than with the device's DPI.
    font.setPixelSize(pixels);
    return font;
}
const QString kSans = QStringLiteral("Liberation Sans");

// The title lines centred under each other (the chart's title is rich text).
QString TitleText(const GraphData& data) {
    QStringList lines;
    // Escaping keeps a title containing & or < from being read as markup.
    for (const QString& line : data.title) lines << line.toHtmlEscaped();
    // For example, the title lines "A" and "B" become <div align="center">A<br>B</div>.
    return QStringLiteral("<div align=\"center\">%1</div>").arg(lines.join(QStringLiteral("<br>")));
}

void AddPie(QChart& chart, const GraphData& data, bool labels) {
    auto* series = new QPieSeries;
    for (const GraphPoint& p : data.points) {
        // A negative value is drawn as an empty slice, but its label below still shows the real
        // amount.
        QPieSlice* slice = series->append(p.label, std::max(p.value, 0.0));
        slice->setColor(p.color);
        slice->setBorderColor(Qt::black);
        if (labels) {
            // An empty label shows only the amount, e.g. "$1,235"; otherwise the label and amount
            // are separated by two spaces.
            slice->setLabel(p.label.isEmpty() ? WholeDollars(p.value)
                                              : p.label + QStringLiteral("  ") + WholeDollars(p.value));
            slice->setLabelVisible(true);
            slice->setLabelFont(PixelFont(kSans, 12));
        }
    }
    chart.addSeries(series);
    // The legend is shown only when slices carry no labels, so names never appear twice.
    chart.legend()->setVisible(!labels);
    chart.legend()->setAlignment(Qt::AlignRight);
    chart.legend()->setFont(PixelFont(kSans, 12));
}

// One bar set per point, each standing only in its own category, so every bar has its colour.
void AddBars(QChart& chart, const GraphData& data, bool horizontal) {
    // A stacked series is used so that the zeros of the other sets take no room and each category
    // shows a single full-width bar.
    QAbstractBarSeries* series = horizontal ? static_cast<QAbstractBarSeries*>(new QHorizontalStackedBarSeries)
                                            : new QStackedBarSeries;
    const int n = int(data.points.size());
    QStringList categories;
    for (int i = 0; i < n; ++i) {
        const GraphPoint& p = data.points[size_t(i)];
        auto* set = new QBarSet(p.label);
        set->setColor(p.color);
        // With three points, set 1 holds {0, v1, 0}, so only category 1 gets a bar, in point 1's
        // colour.
        for (int j = 0; j < n; ++j) set->append(i == j ? p.value : 0);
        series->append(set);
        categories << (p.label.isEmpty() ? QStringLiteral(" ") : p.label);
    }
    // The series' own labels are turned off; PaintBarMarks draws the amounts instead.
    series->setLabelsVisible(false);
    chart.addSeries(series);
    auto* names = new QBarCategoryAxis;
    names->append(categories);
    auto* values = new QValueAxis;
    // Axis labels show whole dollars without thousands separators, unlike WholeDollars.
    values->setLabelFormat(QStringLiteral("$%.0f"));
    double top = 0;
    for (const GraphPoint& p : data.points) top = std::max(top, p.value);
    // Room beyond the longest bar for its value mark.
    values->setRange(0, top > 0 ? top * 1.15 : 1);
    values->applyNiceNumbers();
    names->setLabelsFont(PixelFont(kSans, 12));
    values->setLabelsFont(PixelFont(kSans, 12));
    chart.addAxis(names, horizontal ? Qt::AlignLeft : Qt::AlignBottom);
    chart.addAxis(values, horizontal ? Qt::AlignBottom : Qt::AlignLeft);
    series->attachAxis(names);
    series->attachAxis(values);
    // Category names appear only on the horizontal chart; the vertical chart names its bars in the
    // legend instead.
    names->setLabelsVisible(horizontal);
    chart.legend()->setVisible(!horizontal);
    chart.legend()->setAlignment(Qt::AlignRight);
    chart.legend()->setFont(PixelFont(kSans, 12));
}

// The value marks of the bar charts, drawn by us above (or beside) each bar.
void PaintBarMarks(QPainter& painter, QChart& chart, const GraphData& data, bool horizontal,
                   const QPointF& origin) {
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(kSans, 12));
    const int n = int(data.points.size());
    for (int i = 0; i < n; ++i) {
        const double v = data.points[size_t(i)].value;
        // mapToPosition turns a (value, category) pair into chart coordinates: on a vertical chart
        // x is the category index and y the value, on a horizontal chart the reverse. The result
        // is the end of bar i.
        const QPointF at = chart.mapToPosition(horizontal ? QPointF(v, i) : QPointF(i, v)) + origin;
        const QString text = WholeDollars(v);
        // A 120×16 box: for horizontal bars it starts 4 px past the bar's end and is vertically
        // centred, for vertical bars it is centred over the bar with its top 18 px above the bar's
        // end.
        const QRectF box = horizontal ? QRectF(at.x() + 4, at.y() - 8, 120, 16)
                                      : QRectF(at.x() - 60, at.y() - 18, 120, 16);
        painter.drawText(box, (horizontal ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter,
                         text);
    }
}

}  // namespace

QString WholeDollars(double amount) {
    // The en-US locale gives comma thousands separators whatever the system locale is; the sign is
    // dropped here and added back below.
    const QString digits = QLocale(QLocale::English, QLocale::UnitedStates)
                               .toString(std::fabs(std::nearbyint(amount)), 'f', 0);
    // For example, -1234.6 rounds to 1235, giving "-$1,235". An amount between -0.5 and 0 rounds
    // to 0 and gives "$0", never "-$0".
    return (amount < -0.5 ? QStringLiteral("-$") : QStringLiteral("$")) + digits;
}

std::unique_ptr<QChart> BuildGraphChart(GraphKind kind, const GraphData& data) {
    auto chart = std::make_unique<QChart>();
    chart->setTitle(TitleText(data));
    QFont title(QStringLiteral("Liberation Serif"));
    title.setPixelSize(24);
    chart->setTitleFont(title);
    // Without animation the chart is in its final state the moment it is rendered into a page or
    // image.
    chart->setAnimationOptions(QChart::NoAnimation);
    chart->setBackgroundBrush(Qt::white);
    switch (kind) {
        case GraphKind::Pie:
        case GraphKind::PieWithLabels:
            AddPie(*chart, data, kind == GraphKind::PieWithLabels);
            break;
        case GraphKind::VerticalBars:
        case GraphKind::HorizontalBars:
            AddBars(*chart, data, kind == GraphKind::HorizontalBars);
            break;
    }
    return chart;
}

void PaintGraph(QPainter& painter, const QRectF& target, GraphKind kind, const GraphData& data) {
    // Charts lay out in logical pixels; the painter scales them to the device.
    constexpr double kFootLine = 18;
    // The layout is at least 900 logical pixels wide. A 2700-pixel target gives a scale of 3,
    // while a narrower target keeps a scale of 1 and uses its own width.
    const double scale = std::max(1.0, target.width() / 900.0);
    const QSizeF logical = target.size() / scale;
    // Room for the foot lines below the chart: two lines take 2×18+6 = 42 logical pixels, and no
    // lines take none.
    const double foot = data.foot.isEmpty() ? 0 : kFootLine * double(data.foot.size()) + 6;
    const QSizeF chartSize(logical.width(), logical.height() - foot);
    std::unique_ptr<QChart> chart = BuildGraphChart(kind, data);
    // A chart is a graphics item, so it has to sit in a scene to be laid out and rendered.
    QGraphicsScene scene;
    scene.addItem(chart.get());
    chart->setGeometry(QRectF(QPointF(0, 0), chartSize));
    // Activating the layout now makes the plot area, and so mapToPosition in PaintBarMarks, match
    // the new geometry before rendering.
    chart->layout()->activate();
    painter.save();
    painter.translate(target.topLeft());
    painter.scale(scale, scale);
    const QRectF area(QPointF(0, 0), chartSize);
    // Source and target are the same logical rectangle; the painter's translate and scale map it
    // onto the device.
    scene.render(&painter, area, area);
    if (kind == GraphKind::VerticalBars || kind == GraphKind::HorizontalBars)
        PaintBarMarks(painter, *chart, data, kind == GraphKind::HorizontalBars, QPointF(0, 0));
    painter.setPen(Qt::black);
    painter.setFont(PixelFont(kSans, 13));
    // The foot lines start just below the chart, in the space reserved above.
    double y = chartSize.height();
    for (const QString& line : data.foot) {
        painter.drawText(QRectF(0, y, logical.width(), kFootLine), Qt::AlignHCenter | Qt::AlignVCenter,
                         line);
        y += kFootLine;
    }
    painter.restore();
    // The chart is taken out of the scene before the scene is destroyed, because a scene deletes
    // its items and the chart is still owned by the unique_ptr.
    scene.removeItem(chart.get());
}

QImage RenderGraph(GraphKind kind, const GraphData& data, QSize size) {
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    PaintGraph(painter, QRectF(QPointF(0, 0), QSizeF(size)), kind, data);
    return image;
}

}  // namespace tolvenix::ui
