#pragma once

#include <QDialog>

#include "platform/scanning/scanner.h"

class QComboBox;

namespace tolvenix::platform {

inline const QString ScanOptionsCaption = QStringLiteral("Scan");

// The few settings asked before a scan (SANE devices bring no dialog of their own): where the
// paper comes from, the colour mode and the resolution.
class ScanOptionsDialog : public QDialog {
    Q_OBJECT
public:
    ScanOptionsDialog(const ScanChoices& choices, const ScanSettings& remembered, QWidget* parent = nullptr);
    ScanSettings settings() const;

    QComboBox* sourceBox() const { return m_source; }
    QComboBox* modeBox() const { return m_mode; }
    QComboBox* resolutionBox() const { return m_resolution; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* m_source;
    QComboBox* m_mode;
    QComboBox* m_resolution;
    QVariantMap m_deviceOptions;
};

}  // namespace tolvenix::platform
