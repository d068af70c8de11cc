#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <array>

#include "core/ui/kit/result_dialog.h"
#include "patients/chart/chart_tools.h"

namespace tolvenix::ui {

inline const QString kToothSurfaceCaption = QStringLiteral("Select Tooth Surfaces");

// "Select Tooth Surfaces": the material and the surfaces of one tooth's restoration, made for
// each use. OK sets the result word to 13.
class TToothSurfaceForm : public ResultDialog {
    Q_OBJECT
public:
    TToothSurfaceForm(int tooth, const chart::SurfaceTicks& start, QWidget* parent = nullptr);

    chart::SurfaceTicks ticks() const;
    chart::Material material() const;

    QComboBox* ComboBoxMaterial = nullptr;
    // Mesial, Occlusal (Incisal on the front teeth), Distal, Facial, Lingual.
    std::array<QCheckBox*, chart::kSurfaceCount> CheckBoxSurface{};
    QPushButton* BitBtnOK = nullptr;
    QPushButton* BitBtnCancel = nullptr;
};

// Shows the dialog for the tooth's surfaces in the chosen half and, on OK, stores them in the
// chart. Whether the chart changed.
bool EditToothSurfaces(QWidget* parent, chart::ChartValues& values, int tooth,
                       chart::ChartHalf half);

}  // namespace tolvenix::ui
