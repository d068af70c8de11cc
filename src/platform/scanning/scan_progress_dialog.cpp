/*
 * Shows a modal progress dialog while a worker thread runs the scanner's blocking acquire, then
 * returns what the scan delivered. Page reports from the worker are queued onto the dialog's
 * thread to update the label, and the thread's finished signal closes the dialog. While the scan
 * runs, Cancel only asks the scanner to stop, so the dialog stays open until the worker ends.
 */
#include "platform/scanning/scan_progress_dialog.h"

#include <QLabel>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>
#include <memory>

#include "platform/widgets/fixed_size.h"

namespace tolvenix::platform {

ScanProgressDialog::ScanProgressDialog(ImageScanner& scanner, QWidget* parent)
    : QDialog(parent), m_scanner(scanner), m_label(new QLabel(this)), m_cancel(new QPushButton(tr("Cancel"), this)) {
    setWindowTitle(tr("Scanning"));
    connect(m_cancel, &QPushButton::clicked, this, &ScanProgressDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_cancel, 0, Qt::AlignRight);
    setMinimumWidth(300);
    showPages(0);
}

void ScanProgressDialog::showPages(int pages) {
    // `pages` counts finished pages, so the label names the next one: with 0 done it shows page 1.
    m_label->setText(tr("Scanning page %1...").arg(pages + 1));
}

ScanOutcome ScanProgressDialog::run(const QString& device, const ScanSettings& settings) {
    ScanOutcome outcome;
    // `outcome` is captured by reference and is only read after wait() has joined the thread.
    std::unique_ptr<QThread> worker(QThread::create([this, &outcome, device, settings] {
        outcome = m_scanner.acquire(device, settings, [this](int pages) {
            // Queued so that the label is only touched on the dialog's thread, never on the
            // worker's.
            QMetaObject::invokeMethod(this, [this, pages] { showPages(pages); }, Qt::QueuedConnection);
        });
    }));
    connect(worker.get(), &QThread::finished, this, [this] {
        m_running = false;
        accept();
    });
    m_running = true;
    m_cancel->setEnabled(true);
    worker->start();
    exec();
    // Joining here guarantees the worker has finished writing `outcome` before it is returned.
    worker->wait();
    return outcome;
}

void ScanProgressDialog::reject() {
    if (!m_running) {
        QDialog::reject();
        return;
    }
    // The dialog stays until the worker has stopped: the scanner may still be delivering.
    m_label->setText(tr("Cancelling..."));
    m_cancel->setEnabled(false);
    m_scanner.cancel();
}

void ScanProgressDialog::showEvent(QShowEvent* event) {
    // Fields alone: a fixed size, so the window manager draws no resize handle.
    FixSizeUnlessItHoldsAList(*this);
    QDialog::showEvent(event);
}

}  // namespace tolvenix::platform
