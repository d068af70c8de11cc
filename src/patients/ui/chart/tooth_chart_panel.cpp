/*
 * Hosts the patient window's chart page and routes its clicks into the chart buffers. Picture
 * clicks, the clear button and periodontal edits first put the patient row in edit through the
 * patient source, then change `m_buffers` and redraw one tooth or the whole chart. The view and
 * mode buttons post the pending edit before switching and reading the buffers again.
 * `patientRow()` is the shared gate: with no source, an inactive source or an empty cursor, each
 * handler does nothing. Saving as an image and printing also work from the current row.
 */
#include "patients/ui/chart/tooth_chart_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/kit/hourglass_cursor.h"
#include "core/shell/clock.h"
#include "core/shell/messages.h"
#include "core/ui/kit/data_source.h"
#include "core/ui/shell/window_links.h"
#include "patients/chart/chart_image_row.h"
#include "patients/chart/chart_layout.h"
#include "patients/chart/chart_renderer.h"
#include "patients/ui/chart/chart_picture_view.h"
#include "patients/ui/chart/chart_tool_bar.h"
#include "patients/ui/chart/perio_editor.h"
#include "patients/ui/chart/tooth_surface_form.h"

namespace tolvenix::ui {

namespace {

// Builds one of the page's side buttons; with autoDefault off, none of them becomes the default
// button when it gets focus.
QPushButton* newButton(QWidget* parent, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->setAutoDefault(false);
    return button;
}

}  // namespace

ToothChartPanel::ToothChartPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("TabSheetChart");
    LabelChartTitle = new QLabel(kRestorativeTitle, this);
    LabelChartTitle->setObjectName("LabelChartTitle");
    QFont title = LabelChartTitle->font();
    title.setBold(true);
    LabelChartTitle->setFont(title);
    ImageChart = new ChartPictureView(this);
    PanelRest = new ChartToolBar(this);
    PanelPerio = new PerioEditor(this);
    // The periodontal editor writes straight into this panel's perio buffer, so its edits change
    // `m_buffers` without a copy.
    PanelPerio->setValues(&m_buffers.perio());
    // The page opens in restorative view, so only the restorative tool bar is shown.
    PanelPerio->hide();

    BitBtnRest = newButton(this, kPeriodontalCaption, "BitBtnRest");
    BitBtnView = newButton(this, kViewPrimaryCaption, "BitBtnView");
    ButtonSaveImage = newButton(this, "&Save as Image", "ButtonSaveImage");
    BitBtnPrintChart = newButton(this, "&Print", "BitBtnPrintChart");

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(BitBtnRest);
    buttons->addWidget(BitBtnView);
    buttons->addWidget(ButtonSaveImage);
    buttons->addWidget(BitBtnPrintChart);
    buttons->addStretch(1);
    auto* chartColumn = new QVBoxLayout;
    chartColumn->addWidget(LabelChartTitle);
    chartColumn->addWidget(ImageChart);
    chartColumn->addWidget(PanelRest);
    chartColumn->addWidget(PanelPerio);
    chartColumn->addStretch(1);
    auto* layout = new QHBoxLayout(this);
    layout->addLayout(chartColumn);
    layout->addLayout(buttons);
    layout->addStretch(1);

    // Tab moves from the last pocket-depth combo of the periodontal editor on to the side buttons,
    // in their column order.
    setTabOrder(PanelPerio->ComboBoxPD[chart::kPerioDepths - 1], BitBtnRest);
    setTabOrder(BitBtnRest, BitBtnView);
    setTabOrder(BitBtnView, ButtonSaveImage);
    setTabOrder(ButtonSaveImage, BitBtnPrintChart);

    connect(ImageChart, &ChartPictureView::released, this, &ToothChartPanel::ImageChartMouseUp);
    connect(PanelRest, &ChartToolBar::clearAllClicked, this,
            &ToothChartPanel::SpeedButtonClearClick);
    connect(PanelPerio, &PerioEditor::toothChanged, this, &ToothChartPanel::perioChanged);
    connect(BitBtnRest, &QPushButton::clicked, this, &ToothChartPanel::BitBtnRestClick);
    connect(BitBtnView, &QPushButton::clicked, this, &ToothChartPanel::BitBtnViewClick);
    connect(ButtonSaveImage, &QPushButton::clicked, this, &ToothChartPanel::ButtonSaveImageClick);
    connect(BitBtnPrintChart, &QPushButton::clicked, this, &ToothChartPanel::BitBtnPrintChartClick);
    // No sources are set yet, so every button starts disabled.
    updateButtons();
}

void ToothChartPanel::setDataSources(DataSource* patient, DataSource* images) {
    m_patient = patient;
    m_images = images;
    updateButtons();
}

db::Cursor* ToothChartPanel::patientRow() const {
    // Null with no source, an inactive source or an empty cursor; each handler tests this before
    // touching the row.
    if (!m_patient || !m_patient->isActive()) return nullptr;
    db::Cursor* row = m_patient->cursor();
    return row->isEmpty() ? nullptr : row;
}

void ToothChartPanel::updateButtons() {
    // Checks only that a patient source is set, not that it holds a row; the handlers check the
    // row themselves.
    const bool rows = m_patient != nullptr;
    BitBtnRest->setEnabled(rows);
    // The adult/primary switch is for the restorative chart only, so it is disabled in periodontal
    // view.
    BitBtnView->setEnabled(rows && !m_periodontal);
    ButtonSaveImage->setEnabled(rows && m_images != nullptr);
    BitBtnPrintChart->setEnabled(rows && windowLinks().printChart != nullptr);
}

void ToothChartPanel::ReadChartData() {
    db::Cursor* row = patientRow();
    db::Status s;
    if (row)
        s = m_buffers.read(*row, m_periodontal);
    else
        m_buffers = chart::PatientChart{};
    // The chart is drawn before any read error is shown, so the picture matches the buffers behind
    // the message.
    DrawChart();
    if (!s) showError(s);
}

void ToothChartPanel::DrawChart() {
    // The caption names the view a click would switch to: in primary view it reads "View Adult".
    BitBtnView->setText(m_buffers.primaryView() ? kViewAdultCaption : kViewPrimaryCaption);
    HourglassCursor wait;
    chart::DrawChart(ImageChart->picture(), m_buffers.chart(), m_buffers.perio(),
                     m_buffers.primaryView());
    ImageChart->pictureChanged();
}

void ToothChartPanel::newRow() {
    if (!m_patient || !m_patient->cursor()) return;
    // The new row's buffers are emptied for the view the page is in now.
    m_buffers.clearForNewRow(*m_patient->cursor(), m_periodontal ? chart::ChartView::Periodontal
                                                                 : chart::ChartView::Adult);
}

void ToothChartPanel::showError(const db::Status& status) {
    Messages::error(status.kind() == db::ErrorKind::Locked
                        ? kPatientInUseMessage
                        : QString::fromStdString(status.message()));
}

bool ToothChartPanel::holdInEdit() {
    db::Cursor* row = patientRow();
    if (!row) return false;
    if (m_patient->isEditing()) return true;
    // Writes the row's own last name back into it. The data does not change, but the row goes into
    // edit, so its chart is written back when it is posted.
    const QString lastName = QString::fromStdString(row->asString("LASTNAME"));
    if (db::Status s = m_patient->setFieldText("LASTNAME", lastName); !s) {
        showError(s);
        return false;
    }
    return true;
}

bool ToothChartPanel::postRow() {
    if (db::Status s = m_patient->post(); !s) {
        showError(s);
        return false;
    }
    // Only when a row remains after the post do the buffers follow it.
    if (db::Cursor* row = patientRow()) m_buffers.followPostedRow(*row);
    return true;
}

bool ToothChartPanel::holdChartInEdit() {
    if (!holdInEdit()) return false;
    // Buffers read for another row are never changed into this one's.
    if (!m_buffers.belongsTo(*patientRow())) ReadChartData();
    // False when the buffers still belong to another row after reading them again; callers then
    // change nothing.
    return m_buffers.belongsTo(*patientRow());
}

void ToothChartPanel::redrawTooth(int tooth) {
    chart::DrawTooth(ImageChart->picture(), tooth, m_buffers.chart(), m_buffers.perio(),
                     m_buffers.primaryView());
    ImageChart->pictureChanged();
}

void ToothChartPanel::ImageChartMouseUp(QPoint at) {
    const std::optional<chart::ToothPick> pick = chart::ToothAt(at);
    if (!pick || !patientRow()) return;
    const chart::ChartTool tool = PanelRest->currentTool();
    // In restorative view a click with no tool chosen does nothing. In periodontal view any click
    // on a tooth chooses it in the editor.
    if (!m_periodontal && tool == chart::ChartTool::None) return;
    if (!holdChartInEdit()) return;
    if (m_periodontal) {
        PanelPerio->showTooth(pick->tooth);
        return;
    }
    const chart::ChartHalf half = PanelRest->chosenHalf();
    if (tool == chart::ChartTool::Restoration) {
        // A cancelled surfaces dialog leaves the chart as it was, so nothing is redrawn.
        if (!EditToothSurfaces(this, m_buffers.chart(), pick->tooth, half)) return;
    } else {
        // The other tools change the tooth directly, using the side of the tooth that was clicked.
        chart::ApplyTool(m_buffers.chart(), pick->tooth, tool, half, pick->side);
    }
    redrawTooth(pick->tooth);
}

void ToothChartPanel::perioChanged(int tooth) {
    const bool ours = patientRow() && m_buffers.belongsTo(*patientRow());
    // The editor has already written the buffer. Reading again throws that change away and shows
    // the stored values of the tooth.
    if (!ours || !holdInEdit()) {
        // The change cannot be kept: show the stored chart again.
        ReadChartData();
        PanelPerio->showTooth(tooth);
        return;
    }
    redrawTooth(tooth);
}

void ToothChartPanel::SpeedButtonClearClick() {
    if (!holdChartInEdit()) return;
    // Only the field of the view shown is emptied: CHART_PRIM in primary view, CHART_PERM in adult
    // view.
    const QString field = m_buffers.primaryView() ? "CHART_PRIM" : "CHART_PERM";
    if (db::Status s = m_patient->setFieldText(field, QString()); !s) {
        showError(s);
        return;
    }
    // The buffer is emptied only after the field write succeeds, so a failed write leaves both
    // unchanged.
    m_buffers.chart() = {};
    DrawChart();
}

void ToothChartPanel::BitBtnRestClick() {
    // The pending edit is posted before the mode changes, so the chart of the old mode is written
    // first.
    if (!patientRow() || !holdInEdit() || !postRow()) return;
    m_periodontal = !m_periodontal;
    LabelChartTitle->setText(m_periodontal ? kPeriodontalTitle : kRestorativeTitle);
    BitBtnRest->setText(m_periodontal ? kRestorativeCaption : kPeriodontalCaption);
    PanelPerio->setVisible(m_periodontal);
    PanelRest->setVisible(!m_periodontal);
    // No tooth stays chosen across the switch.
    PanelPerio->clear();
    updateButtons();
    ReadChartData();
}

void ToothChartPanel::BitBtnViewClick() {
    if (!patientRow()) return;
    LabelChartTitle->setText(kRestorativeTitle);
    // The direction comes from the caption: "View Primary" showing means the adult view is shown
    // now, so SHOW_PRIM becomes "T".
    const bool toPrimary = BitBtnView->text() != kViewAdultCaption;
    // The post comes before SHOW_PRIM is set, so any chart edit pending in the current view is
    // written first.
    if (!postRow()) return;
    if (db::Status s = m_patient->setFieldText("SHOW_PRIM", toPrimary ? "T" : "F"); !s) {
        showError(s);
        return;
    }
    ReadChartData();
}

void ToothChartPanel::ButtonSaveImageClick() {
    db::Cursor* row = patientRow();
    if (!row || !m_images || !m_images->cursor()) return;
    db::Status s;
    {
        // The hourglass shows only while the image is stored; it ends before a message box opens.
        HourglassCursor wait;
        s = m_images->updateRecord();
        if (s)
            s = chart::AddChartImage(
                *m_images->cursor(), QString::fromStdString(row->asString("CODE")),
                ImageChart->picture(), m_periodontal, chart::PerioSummaryText(m_buffers.perio()),
                Clock::instance().now().date());
        // Runs whether or not the update or the add succeeded.
        m_images->resync();
    }
    if (!s) {
        showError(s);
        return;
    }
    Messages::information(kChartSavedMessage);
}

void ToothChartPanel::BitBtnPrintChartClick() {
    db::Cursor* row = patientRow();
    // Any pending edit is posted before the report is run for this record; the report code depends
    // on the view.
    if (!row || !windowLinks().printChart || !postRow()) return;
    windowLinks().printChart(row->recordNumber(), m_periodontal ? kPerioReportCode : kChartReportCode);
}

}  // namespace tolvenix::ui
