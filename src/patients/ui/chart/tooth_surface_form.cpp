/*
 * Builds a modal dialog, made fresh for each use, for one tooth's restoration: a material combo
 * and five surface check boxes ticked from the given start values. `EditToothSurfaces` reads the
 * tooth's current surfaces in the chosen half and runs the dialog. Only on OK does it write the
 * ticks and material back into the chart values. Cancel leaves the values untouched.
 */
#include "patients/ui/chart/tooth_surface_form.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "core/ui/kit/row_button.h"
#include "patients/chart/chart_layout.h"

namespace tolvenix::ui {

TToothSurfaceForm::TToothSurfaceForm(int tooth, const chart::SurfaceTicks& start, QWidget* parent)
    : ResultDialog(parent) {
    setWindowTitle(kToothSurfaceCaption);
    setObjectName("ToothSurfaceForm");

    ComboBoxMaterial = new QComboBox(this);
    ComboBoxMaterial->setObjectName("ComboBoxMaterial");
    // The item order must match `chart::Material`: `material()` casts the selected index to it, so
    // index 0 becomes Amalgam.
    ComboBoxMaterial->addItems({"Amalgam", "Composite", "Sealant"});
    ComboBoxMaterial->setCurrentIndex(0);
    auto* materialLabel = new QLabel("&Material:", this);
    materialLabel->setBuddy(ComboBoxMaterial);

    // On front teeth the biting surface is called Incisal, and its check box is then named
    // "CheckBoxIncisal".
    const QString occlusal = chart::IsAnterior(tooth) ? "Incisal" : "Occlusal";
    const QStringList names = {"Mesial", occlusal, "Distal", "Facial", "Lingual"};
    auto* surfaces = new QGroupBox(QStringLiteral("Tooth %1").arg(tooth), this);
    auto* surfaceLayout = new QVBoxLayout(surfaces);
    for (int s = 0; s < chart::kSurfaceCount; ++s) {
        auto* box = new QCheckBox(names[s], surfaces);
        box->setObjectName("CheckBox" + names[s]);
        // The boxes follow the order of `SurfaceTicks`, so the start values map to them one for
        // one, and `ticks()` reads them back the same way.
        box->setChecked(start[size_t(s)]);
        surfaceLayout->addWidget(box);
        CheckBoxSurface[size_t(s)] = box;
    }

    BitBtnOK = NewRowButton(RowButton::Ok, this);
    // Enter accepts the dialog; Cancel never becomes the default button.
    BitBtnOK->setDefault(true);
    BitBtnCancel = NewRowButton(RowButton::Cancel, this);
    BitBtnCancel->setAutoDefault(false);

    auto* material = new QHBoxLayout;
    material->addWidget(materialLabel);
    material->addWidget(ComboBoxMaterial, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtnOK);
    buttons->addWidget(BitBtnCancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(material);
    layout->addWidget(surfaces);
    layout->addLayout(buttons);

    // Tab runs from the material combo through the surfaces in their order, then to OK and Cancel.
    QWidget::setTabOrder(ComboBoxMaterial, CheckBoxSurface[0]);
    for (int s = 1; s < chart::kSurfaceCount; ++s)
        QWidget::setTabOrder(CheckBoxSurface[size_t(s - 1)], CheckBoxSurface[size_t(s)]);
    QWidget::setTabOrder(CheckBoxSurface[chart::kSurfaceCount - 1], BitBtnOK);
    QWidget::setTabOrder(BitBtnOK, BitBtnCancel);

    // OK closes with the accept code. Cancel rejects, which leaves any other result code, so
    // `EditToothSurfaces` treats it as no change.
    connect(BitBtnOK, &QPushButton::clicked, this, [this] { closeWith(kAccept); });
    connect(BitBtnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

chart::SurfaceTicks TToothSurfaceForm::ticks() const {
    chart::SurfaceTicks ticks{};
    for (int s = 0; s < chart::kSurfaceCount; ++s)
        ticks[size_t(s)] = CheckBoxSurface[size_t(s)]->isChecked();
    return ticks;
}

chart::Material TToothSurfaceForm::material() const {
    return static_cast<chart::Material>(ComboBoxMaterial->currentIndex());
}

bool EditToothSurfaces(QWidget* parent, chart::ChartValues& values, int tooth,
                       chart::ChartHalf half) {
    TToothSurfaceForm form(tooth, chart::SurfacesOf(values, tooth, half), parent);
    form.exec();
    // Any result other than accept, closing the window included, leaves the chart unchanged.
    if (form.ResultCode() != ResultDialog::kAccept) return false;
    chart::ApplySurfaces(values, tooth, half, form.ticks(), form.material());
    return true;
}

}  // namespace tolvenix::ui
