/*
 * Builds the pre-scan dialog of three drop-down choices (source, mode and resolution), each filled
 * from what the device offers and preset to the remembered setting, else to the device's current
 * one. settings() reads the three back as a ScanSettings, turning the resolution text back into a
 * number. It also passes on the remembered device options, which the dialog keeps but never shows.
 */
#include "platform/scanning/scan_options_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/widgets/fixed_size.h"

namespace tolvenix::platform {

namespace {

// Fills a choice with the offered texts and selects the remembered one, else the device's.
void fill(QComboBox* box, const QStringList& offered, const QString& remembered, const QString& current) {
    box->addItems(offered);
    const int at = box->findText(remembered);
    // A remembered value the device does not offer (findText gives -1) falls back to the device's
    // current value, and std::max turns a missing current value into the first entry. For example,
    // remembered "Gray" among {"Color","Lineart"} with current "Lineart" selects index 1.
    box->setCurrentIndex(at >= 0 ? at : std::max(0, box->findText(current)));
    // With a single offer there is nothing to choose, so the box shows it greyed out.
    box->setEnabled(box->count() > 1);
}

}  // namespace

ScanOptionsDialog::ScanOptionsDialog(const ScanChoices& choices, const ScanSettings& remembered, QWidget* parent)
    : QDialog(parent),
      m_source(new QComboBox(this)),
      m_mode(new QComboBox(this)),
      m_resolution(new QComboBox(this)),
      m_deviceOptions(remembered.deviceOptions) {
    setWindowTitle(ScanOptionsCaption);
    fill(m_source, choices.sources, remembered.source, choices.current.source);
    fill(m_mode, choices.modes, remembered.mode, choices.current.mode);
    QStringList resolutions;
    // Resolutions are matched as text, so a remembered 0 ("0") matches no offer and the device's
    // current resolution is selected.
    for (int r : choices.resolutions) resolutions << QString::number(r);
    fill(m_resolution, resolutions, QString::number(remembered.resolution),
         QString::number(choices.current.resolution));

    auto* form = new QFormLayout;
    form->addRow(tr("S&ource:"), m_source);
    form->addRow(tr("&Mode:"), m_mode);
    form->addRow(tr("&Resolution (dpi):"), m_resolution);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("&Scan"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setTabOrder(m_source, m_mode);
    setTabOrder(m_mode, m_resolution);
    setMinimumWidth(360);
}

ScanSettings ScanOptionsDialog::settings() const {
    // An empty resolution box gives "" and toInt turns that into 0, which ScanSettings reads as
    // the device's own setting.
    return {m_source->currentText(), m_mode->currentText(), m_resolution->currentText().toInt(), m_deviceOptions};
}

void ScanOptionsDialog::showEvent(QShowEvent* event) {
    // Fields alone: a fixed size, so the window manager draws no resize handle.
    FixSizeUnlessItHoldsAList(*this);
    QDialog::showEvent(event);
}

}  // namespace tolvenix::platform
