#pragma once

#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "patients/chart/patient_chart.h"

namespace tolvenix::ui {

class ChartPictureView;
class ChartToolBar;
class DataSource;
class PerioEditor;

inline const QString kRestorativeTitle = QStringLiteral("Restorative Chart");
inline const QString kPeriodontalTitle = QStringLiteral("Periodontal Chart");
inline const QString kPeriodontalCaption = QStringLiteral("Pe&riodontal");
inline const QString kRestorativeCaption = QStringLiteral("&Restorative");
inline const QString kViewPrimaryCaption = QStringLiteral("&View Primary");
inline const QString kViewAdultCaption = QStringLiteral("&View Adult");
inline const QString kChartSavedMessage = QStringLiteral(
    "This chart has been saved as an image - available on the image tab of this form.");
inline const QString kPatientInUseMessage =
    QStringLiteral("Patient file in use on another workstation.");
inline const QString kChartReportCode = QStringLiteral("CHART1");
inline const QString kPerioReportCode = QStringLiteral("PERIO");


// The tooth chart of the patient window's chart page: the picture, the restorative tools, the
// periodontal editor, the view switches, saving the chart as an image and its print button.
// It edits the patient row of the window's patient source; the window's rule on post writes the
// chart buffers back (buffers().writeBack), and a post of a new row by the window itself is
// followed by buffers().followPostedRow.
class ToothChartPanel : public QWidget {
    Q_OBJECT
public:
    explicit ToothChartPanel(QWidget* parent = nullptr);

    // The window's patient source and its image source (the image collection page's).
    void setDataSources(DataSource* patient, DataSource* images);
    // Reads the buffers from the current patient row and draws the chart (the page is shown,
    // the record changed, the view switched).
    void ReadChartData();
    void DrawChart();
    // The window's New: the buffers are emptied for the new row.
    void newRow();
    chart::PatientChart& buffers() { return m_buffers; }
    bool periodontalView() const { return m_periodontal; }

    QLabel* LabelChartTitle = nullptr;
    ChartPictureView* ImageChart = nullptr;
    ChartToolBar* PanelRest = nullptr;
    PerioEditor* PanelPerio = nullptr;
    QPushButton* BitBtnRest = nullptr;
    QPushButton* BitBtnView = nullptr;
    QPushButton* ButtonSaveImage = nullptr;
    QPushButton* BitBtnPrintChart = nullptr;

    void ImageChartMouseUp(QPoint at);
    void BitBtnRestClick();
    void BitBtnViewClick();
    void SpeedButtonClearClick();
    void ButtonSaveImageClick();
    void BitBtnPrintChartClick();

private:
    db::Cursor* patientRow() const;
    // Puts the patient row in edit, as a change of its name would, so that the chart is written
    // when the row is posted; false (with the message shown) when it cannot be.
    bool holdInEdit();
    // The same, with the buffers read again first when they hold another row's chart.
    bool holdChartInEdit();
    // Posts a pending edit; the buffers of a new row follow it.
    bool postRow();
    void showError(const db::Status& status);
    void perioChanged(int tooth);
    void redrawTooth(int tooth);
    void updateButtons();

    DataSource* m_patient = nullptr;
    DataSource* m_images = nullptr;
    chart::PatientChart m_buffers;
    bool m_periodontal = false;
};

}  // namespace tolvenix::ui
