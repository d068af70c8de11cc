/*
 * Builds the chart's tool panel: a completed/plan pair, twelve checkable tool buttons in a grid
 * and a clear-all button. The pair forms an exclusive group and repaints the tool glyphs in the
 * chosen half's colours. The tools are not grouped, so toolToggled keeps at most one of them down
 * while still allowing none. Callers read the state through currentTool and chosenHalf and learn
 * of clear-all through clearAllClicked.
 */
#include "patients/ui/chart/chart_tool_bar.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

#include "patients/ui/chart/chart_tool_glyphs.h"

namespace tolvenix::ui {

namespace {

using chart::ChartTool;

struct ToolInfo {
    ChartTool tool;
    const char* name;
    const char* hint;
};

// The eleven marking tools in their order, then the clearing tool.
constexpr ToolInfo kTools[] = {
    {ChartTool::Restoration, "SpeedButtonRestoration", "Restoration"},
    {ChartTool::Veneer, "SpeedButtonVeneer", "Veneer"},
    {ChartTool::Crown, "SpeedButtonCrown", "Crown"},
    {ChartTool::Endodontic, "SpeedButtonEndo", "Endodontic"},
    {ChartTool::BridgePontic, "SpeedButtonPontic", "Bridge Pontic"},
    {ChartTool::BridgeAbutment, "SpeedButtonAbutment", "Bridge Abutment"},
    {ChartTool::Implant, "SpeedButtonImplant", "Implant"},
    {ChartTool::Extraction, "SpeedButtonExtraction", "Extraction"},
    {ChartTool::Apicoectomy, "SpeedButtonApico", "Apicoectomy"},
    {ChartTool::Abscess, "SpeedButtonAbscess", "Periapical Abcess"},
    {ChartTool::Impaction, "SpeedButtonImpaction", "Impaction"},
    {ChartTool::ClearTooth, "SpeedButtonClearTooth", "Clear Tooth Symbols"},
};

// Each button made here is checkable and auto-raised, with the hint serving as both tooltip and
// accessible name.
QToolButton* newButton(QWidget* parent, const char* name, const QString& hint,
                       const QImage& glyph) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAccessibleName(hint);
    button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    button->setIconSize(glyph.size());
    button->setCheckable(true);
    button->setAutoRaise(true);
    return button;
}

}  // namespace

ChartToolBar::ChartToolBar(QWidget* parent) : QWidget(parent) {
    setObjectName("PanelRest");
    SpeedButtonDone =
        newButton(this, "SpeedButtonDone", "Select Completed Work", CompletedWorkGlyph());
    SpeedButtonPlan =
        newButton(this, "SpeedButtonPlan", "Select Treatment Plan", TreatmentPlanGlyph());
    // An exclusive group keeps exactly one half checked. Done starts checked, which matches the
    // completed-work glyphs the tools are first drawn with.
    auto* halves = new QButtonGroup(this);
    halves->setExclusive(true);
    halves->addButton(SpeedButtonDone);
    halves->addButton(SpeedButtonPlan);
    SpeedButtonDone->setChecked(true);
    SpeedButtonClear = newButton(this, "SpeedButtonClear", "Clear All Symbols", ClearAllGlyph());
    // newButton makes every button checkable, so clear-all is turned back into a plain action.
    SpeedButtonClear->setCheckable(false);

    auto* grid = new QGridLayout;
    grid->setSpacing(2);
    int i = 0;
    for (const ToolInfo& info : kTools) {
        QToolButton* button = newButton(this, info.name, QString::fromLatin1(info.hint),
                                        ChartToolGlyph(info.tool, false));
        m_tools.append({info.tool, button});
        // Six buttons to a row, so the twelve tools fill two rows; for example, index 7
        // (Extraction) lands at row 1, column 1.
        grid->addWidget(button, i / 6, i % 6);
        ++i;
        // Each button passes itself to toolToggled so that the others can be released.
        connect(button, &QToolButton::toggled, this,
                [this, button](bool down) { toolToggled(button, down); });
    }
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::VLine);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* halfLayout = new QVBoxLayout;
    halfLayout->setSpacing(2);
    halfLayout->addWidget(SpeedButtonDone);
    halfLayout->addWidget(SpeedButtonPlan);
    layout->addLayout(halfLayout);
    layout->addWidget(line);
    layout->addLayout(grid);
    layout->addWidget(SpeedButtonClear, 0, Qt::AlignTop);
    layout->addStretch(1);

    // Only the plan button is watched, because in an exclusive group switching halves toggles it
    // either way.
    connect(SpeedButtonPlan, &QToolButton::toggled, this, [this](bool down) { halfChosen(down); });
    connect(SpeedButtonClear, &QToolButton::clicked, this, &ChartToolBar::clearAllClicked);
}

ChartTool ChartToolBar::currentTool() const {
    for (const Tool& t : m_tools)
        if (t.button->isChecked()) return t.tool;
    return ChartTool::None;
}

chart::ChartHalf ChartToolBar::chosenHalf() const {
    return SpeedButtonPlan->isChecked() ? chart::ChartHalf::Plan : chart::ChartHalf::Completed;
}

QToolButton* ChartToolBar::toolButton(ChartTool tool) const {
    for (const Tool& t : m_tools)
        if (t.tool == tool) return t.button;
    // Returns null for a tool that has no button, such as None.
    return nullptr;
}

void ChartToolBar::toolToggled(QToolButton* button, bool down) {
    if (!down) return;  // a second click lifts the tool: none is down
    // Unchecking the others fires their toggled(false), which returns at once above.
    for (const Tool& t : m_tools)
        if (t.button != button && t.button->isChecked()) t.button->setChecked(false);
}

void ChartToolBar::halfChosen(bool plan) {
    for (const Tool& t : m_tools) {
        // The clearing tool keeps one glyph in both halves, since ChartToolGlyph does not recolour
        // it either.
        if (t.tool == ChartTool::ClearTooth) continue;
        const QImage glyph = ChartToolGlyph(t.tool, plan);
        t.button->setIcon(QIcon(QPixmap::fromImage(glyph)));
    }
}

}  // namespace tolvenix::ui
