#pragma once

#include <QComboBox>
#include <QGroupBox>
#include <QWidget>
#include <array>

#include "patients/chart/tooth_chart_codec.h"

namespace tolvenix::ui {

// The periodontal panel of the chart page (PanelPerio): a tooth, its six pocket depths and its
// mobility, edited straight into the periodontal buffer it is given.
class PerioEditor : public QWidget {
    Q_OBJECT
public:
    explicit PerioEditor(QWidget* parent = nullptr);

    // The buffer the combos show and write (kept by the caller).
    void setValues(chart::PerioValues* values) { m_values = values; }
    // No tooth chosen: the combos are emptied and the depths and mobility disabled.
    void clear();
    // Chooses a tooth (1 to 32) and shows its values.
    void showTooth(int tooth);
    // The chosen tooth, 0 when none.
    int tooth() const { return ComboBoxTooth->currentIndex() + 1; }

    QComboBox* ComboBoxTooth = nullptr;
    QGroupBox* GroupBoxPerio = nullptr;
    std::array<QComboBox*, chart::kPerioDepths> ComboBoxPD{};
    QComboBox* ComboBoxMobility = nullptr;

signals:
    // A depth or the mobility of the tooth changed in the buffer.
    void toothChanged(int tooth);

private:
    void toothChosen();
    void storeValues();

    chart::PerioValues* m_values = nullptr;
    bool m_loading = false;
};

}  // namespace tolvenix::ui
