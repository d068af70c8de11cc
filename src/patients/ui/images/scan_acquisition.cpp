/*
 * Runs a scanner acquisition for the picture menus: it lists the devices, remembers the chosen one
 * in QSettings, asks for scan options, scans behind a progress dialog and decides which pages are
 * kept. AcquireImages falls back to SelectImageSource when the remembered device is gone and
 * several are offered, then hands the scan's outcome to PagesToKeep. Each failure is reported
 * through the message facade and gives an empty result, so callers store nothing.
 */
#include "patients/ui/images/scan_acquisition.h"

#include <algorithm>

#include "core/shell/messages.h"
#include "platform/scanning/scan_options_dialog.h"
#include "platform/scanning/scan_progress_dialog.h"
#include "platform/scanning/scanner_settings.h"
#include "platform/scanning/select_source_dialog.h"

namespace tolvenix::patients {

using namespace platform;

namespace {

QList<ScanDevice> listDevices(ImageScanner& scanner) {
    QString error;
    const QList<ScanDevice> devices = scanner.devices(&error);
    // When the scanner gives no error text, the generic not-found message is shown, so an empty
    // list is never silent.
    if (devices.isEmpty()) Messages::error(error.isEmpty() ? NoScannerFound : error);
    return devices;
}

bool offered(const QList<ScanDevice>& devices, const QString& name) {
    return std::any_of(devices.begin(), devices.end(), [&](const ScanDevice& d) { return d.name == name; });
}

}  // namespace

bool SelectImageSource(ImageScanner& scanner, QSettings& settings, QWidget* parent) {
    const QList<ScanDevice> devices = listDevices(scanner);
    if (devices.isEmpty()) return false;
    SelectSourceDialog dialog(devices, ScannerSettings::device(settings), parent);
    // An accepted dialog with no device chosen counts as a cancel, so the stored choice is never
    // blanked.
    if (dialog.exec() != QDialog::Accepted || dialog.chosenDevice().isEmpty()) return false;
    ScannerSettings::setDevice(settings, dialog.chosenDevice());
    return true;
}

QList<QImage> AcquireImages(ImageScanner& scanner, QSettings& settings, QWidget* parent) {
    const QList<ScanDevice> devices = listDevices(scanner);
    if (devices.isEmpty()) return {};
    QString device = ScannerSettings::device(settings);
    // A device that is not remembered or no longer offered is replaced: a lone device is taken
    // silently, and several need the user's choice.
    if (!offered(devices, device)) {
        if (devices.size() == 1)
            ScannerSettings::setDevice(settings, devices.first().name);
        else if (!SelectImageSource(scanner, settings, parent))
            return {};
        // The device is read again from settings, because both branches above write the new choice
        // only there.
        device = ScannerSettings::device(settings);
    }
    QString error;
    const std::optional<ScanChoices> choices = scanner.choices(device, &error);
    if (!choices) {
        Messages::error(error);
        return {};
    }
    ScanOptionsDialog options(*choices, ScannerSettings::options(settings), parent);
    // The options are saved only when accepted, so a cancel keeps the last settings for the next
    // scan.
    if (options.exec() != QDialog::Accepted) return {};
    ScannerSettings::setOptions(settings, options.settings());
    ScanProgressDialog progress(scanner, parent);
    return PagesToKeep(progress.run(device, options.settings()));
}

QList<QImage> PagesToKeep(const ScanOutcome& outcome) {
    switch (outcome.status) {
        case ScanOutcome::Status::Done:
            return outcome.pages;
        case ScanOutcome::Status::Cancelled:
            return {};
        case ScanOutcome::Status::Failed:
            break;
    }
    if (outcome.pages.isEmpty()) {
        Messages::error(outcome.error);
        return {};
    }
    // For example, an error text and three finished pages give the error, a blank line, and then
    // the question about keeping 3 pages.
    const QString question = KeepScannedPages.arg(outcome.error).arg(outcome.pages.size());
    return Messages::confirm(question) == MessageAnswer::Yes ? outcome.pages : QList<QImage>{};
}

}  // namespace tolvenix::patients
