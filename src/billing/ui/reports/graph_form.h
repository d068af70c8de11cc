#pragma once

#include <QImage>

#include "billing/reports/graph_data.h"
#include "billing/ui/reports/graph_chart.h"
#include "core/ui/shell/child_form.h"

class QComboBox;
class QLabel;
class QPushButton;
class QStatusBar;
class QChartView;

namespace tolvenix::ui {

// "View Graph" (window 31): the graph of the options window in one of four charts, printed on a
// landscape page. Made once; Close hides it and the next graph reuses it.
class TGraphForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 31;
    static inline const QString kCaption = QStringLiteral("View Graph");
    static inline const QStringList kChartNames = {
        QStringLiteral("Pie Chart"), QStringLiteral("Pie Chart - With Labels"),
        QStringLiteral("Bar Chart - Vertical"), QStringLiteral("Bar Chart - Horizontal")};

    explicit TGraphForm(QWidget* parent = nullptr);
    ~TGraphForm() override;

    // Loads the points, titles and foot lines into every chart.
    void LoadGraph(const GraphData& data);
    // Shows the pie chart.
    void FormSetup();
    void ComboBox1Change();
    // Sized as a child window and shown (the preview of a graph).
    void ShowGraph();
    // Prints the shown chart on a landscape page after the print dialog.
    void BitBtnPrintClick();

    GraphKind ShownKind() const;
    QChartView* Chart(GraphKind kind) const { return m_views[int(kind)]; }
    const GraphData& Data() const { return m_data; }

    QComboBox* ComboBox1 = nullptr;
    QPushButton* BitBtnPrint = nullptr;
    QPushButton* BitBtnHelp = nullptr;
    QPushButton* BitBtnClose = nullptr;
    QStatusBar* StatusBar1 = nullptr;

private:
    QChartView* m_views[4] = {};
    QLabel* m_foot = nullptr;
    GraphData m_data;
};

}  // namespace tolvenix::ui
