/*
 * Reads and writes the chosen scanner and its last scan options in a per-user INI file, and
 * supplies one shared SANE scanner. Each setter calls sync right away, so its values are written
 * to the file at once instead of when the QSettings object goes away.
 */
#include "platform/scanning/scanner_settings.h"

#include "platform/scanning/sane_session.h"

namespace tolvenix::platform {

namespace {
const QString kDeviceKey = QStringLiteral("Scanner/Device");
const QString kSourceKey = QStringLiteral("Scanner/Source");
const QString kModeKey = QStringLiteral("Scanner/Mode");
const QString kResolutionKey = QStringLiteral("Scanner/Resolution");
const QString kDeviceOptionsGroup = QStringLiteral("ScannerOptions");
}  // namespace

std::unique_ptr<QSettings> WorkstationSettings() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Tolvenix"),
                                       QStringLiteral("workstation"));
}

namespace ScannerSettings {

QString device(const QSettings& settings) { return settings.value(kDeviceKey).toString(); }

void setDevice(QSettings& settings, const QString& device) {
    settings.setValue(kDeviceKey, device);
    settings.sync();
}

ScanSettings options(const QSettings& settings) {
    ScanSettings options{settings.value(kSourceKey).toString(), settings.value(kModeKey).toString(),
                         settings.value(kResolutionKey, 0).toInt(), {}};
    const QString prefix = kDeviceOptionsGroup + QLatin1Char('/');
    for (const QString& key : settings.allKeys())
        if (key.startsWith(prefix)) options.deviceOptions.insert(key.mid(prefix.size()), settings.value(key));
    return options;
}

void setOptions(QSettings& settings, const ScanSettings& options) {
    settings.setValue(kSourceKey, options.source);
    settings.setValue(kModeKey, options.mode);
    settings.setValue(kResolutionKey, options.resolution);
    settings.sync();
}

}  // namespace ScannerSettings

ImageScanner& DefaultImageScanner() {
    // This is a function-local static, so it is created on first use and every caller gets the
    // same scanner.
    static SaneScanner sane;
    return sane;
}

}  // namespace tolvenix::platform
