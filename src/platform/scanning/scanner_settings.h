#pragma once

#include <QSettings>
#include <memory>

#include "platform/scanning/scanner.h"

namespace tolvenix::platform {

// The program's settings on this workstation (never the practice's shared data): the scanner
// chosen here and its last scan options.
std::unique_ptr<QSettings> WorkstationSettings();

namespace ScannerSettings {
QString device(const QSettings& settings);
void setDevice(QSettings& settings, const QString& device);
// The last source, mode and resolution, and the device options of the [ScannerOptions]
// group (which the program reads but never writes).
ScanSettings options(const QSettings& settings);
void setOptions(QSettings& settings, const ScanSettings& options);
}  // namespace ScannerSettings

// The scanner the windows acquire through (SANE).
ImageScanner& DefaultImageScanner();

}  // namespace tolvenix::platform
