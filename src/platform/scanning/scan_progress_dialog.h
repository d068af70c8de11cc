#pragma once

#include <QDialog>

#include "platform/scanning/scanner.h"

class QLabel;
class QPushButton;

namespace tolvenix::platform {

// Runs an acquisition on a worker thread while it shows the pages done, so the program stays
// responsive; "Cancel" (or closing) asks the scanner to stop and waits for it.
class ScanProgressDialog : public QDialog {
    Q_OBJECT
public:
    ScanProgressDialog(ImageScanner& scanner, QWidget* parent = nullptr);
    ScanOutcome run(const QString& device, const ScanSettings& settings);

    QPushButton* cancelButton() const { return m_cancel; }

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showPages(int pages);

    ImageScanner& m_scanner;
    QLabel* m_label;
    QPushButton* m_cancel;
    bool m_running = false;
};

}  // namespace tolvenix::platform
