#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

#include "patients/chart/chart_tools.h"

namespace tolvenix::ui {

// The restorative tools of the chart page (PanelRest): one tool down at a time or none, the
// half being written (completed work or treatment plan) and "Clear All Symbols".
class ChartToolBar : public QWidget {
    Q_OBJECT
public:
    explicit ChartToolBar(QWidget* parent = nullptr);

    chart::ChartTool currentTool() const;
    chart::ChartHalf chosenHalf() const;
    QToolButton* toolButton(chart::ChartTool tool) const;

    QToolButton* SpeedButtonDone = nullptr;
    QToolButton* SpeedButtonPlan = nullptr;
    QToolButton* SpeedButtonClear = nullptr;

signals:
    void clearAllClicked();

private:
    void toolToggled(QToolButton* button, bool down);
    void halfChosen(bool plan);

    struct Tool {
        chart::ChartTool tool;
        QToolButton* button;
    };
    QList<Tool> m_tools;
};

}  // namespace tolvenix::ui
