#pragma once

#include <QImage>
#include <QList>
#include <QSettings>

#include "platform/scanning/scanner.h"

class QWidget;

namespace tolvenix::patients {

inline const QString NoScannerFound = QStringLiteral("No scanner or camera was found.");
inline const QString KeepScannedPages =
    QStringLiteral("%1\n\nKeep the %2 page(s) scanned before the failure?");

// "Select Source...": the device list with the remembered choice; the new choice is remembered
// on this workstation. False when cancelled or when there is no device (a message says so).
bool SelectImageSource(platform::ImageScanner& scanner, QSettings& settings, QWidget* parent);

// Acquires from the remembered device (asking for one when none is remembered or it is gone):
// the scan options, then the scan on a worker thread with a cancellable progress window.
// Gives the pictures to store, in order; empty when there is nothing to store (cancelled, or a
// failure the user was told of).
QList<QImage> AcquireImages(platform::ImageScanner& scanner, QSettings& settings, QWidget* parent);

// What of an acquisition is stored: every page of a finished one, nothing of a cancelled one;
// of a failed one the error is shown and the pages done before it are kept only when the user
// says so.
QList<QImage> PagesToKeep(const platform::ScanOutcome& outcome);

}  // namespace tolvenix::patients
