/*
 * Implements the graph window, which holds four chart views, one for each GraphKind, but shows
 * only the one chosen in the combo box. LoadGraph rebuilds all four charts from the same data and
 * keeps a copy of it. FormSetup switches to the pie chart, ShowGraph sizes and shows the window,
 * and BitBtnPrintClick paints the chosen kind from the stored copy onto a landscape printer page.
 * The window has the Kept lifetime, so closing it hides it and the next graph reuses it.
 */
#include "billing/ui/reports/graph_form.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageLayout>
#include <QPainter>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "core/reports/report_printer.h"
#include "core/shell/help.h"
#include "core/ui/kit/help_context.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/shell/child_layout.h"

namespace tolvenix::ui {
namespace {

constexpr int kGraphHelp = 27;

}  // namespace

TGraphForm::TGraphForm(QWidget* parent) : TChildForm(Lifetime::Kept, parent) {
    setObjectName("GraphForm");
    setWindowTitle(kCaption);
    SetHelpContext(this, kGraphHelp);
    auto* content = new QWidget(this);
    auto* layout = new QVBoxLayout(content);
    // View i is shown for GraphKind i; the order of kChartNames, ComboBox1Change and ShownKind all
    // depend on this index matching.
    for (int i = 0; i < 4; ++i) {
        m_views[i] = new QChartView(content);
        m_views[i]->setObjectName(QStringLiteral("Chart%1").arg(i + 1));
        m_views[i]->setRenderHint(QPainter::Antialiasing);
        m_views[i]->setMinimumSize(480, 320);
        layout->addWidget(m_views[i], 1);
    }
    m_foot = new QLabel(content);
    m_foot->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_foot);

    auto* chartLabel = new QLabel(QStringLiteral("C&hart:"), content);
    ComboBox1 = new QComboBox(content);
    ComboBox1->setObjectName("ComboBox1");
    ComboBox1->addItems(kChartNames);
    chartLabel->setBuddy(ComboBox1);
    // activated fires only when the user picks an item, so FormSetup calls ComboBox1Change itself
    // after setCurrentIndex.
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1Change(); });
    BitBtnPrint = new QPushButton(QStringLiteral("&Print"), content);
    BitBtnHelp = NewHelpButton(content, kGraphHelp);
    BitBtnClose = NewRowButton(RowButton::Close, content);
    connect(BitBtnPrint, &QPushButton::clicked, this, &TGraphForm::BitBtnPrintClick);
    connect(BitBtnClose, &QPushButton::clicked, this, &QWidget::close);
    auto* panel = new QHBoxLayout;
    panel->addWidget(chartLabel);
    panel->addWidget(ComboBox1);
    panel->addStretch(1);
    for (QPushButton* b : {BitBtnPrint, BitBtnHelp, BitBtnClose}) {
        b->setAutoDefault(false);
        panel->addWidget(b);
    }
    layout->addLayout(panel);
    StatusBar1 = new QStatusBar(content);
    layout->addWidget(StatusBar1);
    setWidget(content);
    resize(760, 560);
    // The window starts hidden and is shown only by ShowGraph.
    hide();
}

TGraphForm::~TGraphForm() = default;

void TGraphForm::LoadGraph(const GraphData& data) {
    m_data = data;
    for (int i = 0; i < 4; ++i) {
        QChart* old = m_views[i]->chart();
        // The view takes ownership of the new chart but releases the previous one without deleting
        // it, so the old chart is deleted here.
        m_views[i]->setChart(BuildGraphChart(GraphKind(i), data).release());
        delete old;
    }
    m_foot->setText(data.foot.join(QStringLiteral("    ")));
    // The foot label is hidden when the graph has no foot lines.
    m_foot->setVisible(!data.foot.isEmpty());
}

void TGraphForm::FormSetup() {
    ComboBox1->setCurrentIndex(0);
    ComboBox1Change();
}

void TGraphForm::ComboBox1Change() {
    for (QChartView* view : m_views) view->hide();
    // Only the view of the chosen kind stays visible.
    m_views[ComboBox1->currentIndex()]->show();
}

GraphKind TGraphForm::ShownKind() const {
    return GraphKind(ComboBox1->currentIndex());
}

void TGraphForm::ShowGraph() {
    SizeChildForm(this, nullptr, StatusBar1);
    show();
    ComboBox1->setFocus();
}

void TGraphForm::BitBtnPrintClick() {
    ReportPrinterDialogs* dialogs = ReportPrinterDialogs::instance();
    // With no printer dialogs, or a dialog the user cancels, no device is returned and nothing is
    // printed.
    std::unique_ptr<QPagedPaintDevice> device = dialogs ? dialogs->setupPrinter() : nullptr;
    if (!device) return;
    device->setPageOrientation(QPageLayout::Landscape);
    QPainter painter;
    // If painting cannot start on the device, the page is dropped and the device is freed on
    // return.
    if (!painter.begin(device.get())) return;
    painter.setRenderHint(QPainter::Antialiasing);
    const double dpiX = device->logicalDpiX(), dpiY = device->logicalDpiY();
    // The page rectangle is in device pixels, so the inch margins below come from the device's
    // DPI.
    const QRectF page(0, 0, device->width(), device->height());
    const GraphKind kind = ShownKind();
    const bool bars = kind == GraphKind::VerticalBars || kind == GraphKind::HorizontalBars;
    // Bars one inch in from every edge; pies across the page, an inch and a half from the top
    // and the bottom.
    const QRectF target = bars ? page.adjusted(dpiX, dpiY, -dpiX, -dpiY)
                               : page.adjusted(0, std::round(1.5 * dpiY), 0, -std::round(1.5 * dpiY));
    // Printing uses the stored data, not the chart shown in the view, so the page is laid out
    // again at the page's scale.
    PaintGraph(painter, target, kind, m_data);
    painter.end();
}

}  // namespace tolvenix::ui
