/*
 * Reads and writes two single-character settings in the practice's stored option text. It also
 * bounds the log-off delay, maps a typed custom field type to its name and fits a logo into a
 * square frame.
 */
#include "core/practice/practice_settings.h"

#include <QtMath>

#include "core/security/rights_options.h"

namespace tolvenix::PracticeSettings {

int LineDevice(const QString& storedOptions) {
    const QChar digit = PracticeOptions(storedOptions).at(kLineDevicePosition);
    // A position that holds no digit reads as device 0.
    return digit.isDigit() ? digit.digitValue() : 0;
}

// Any character other than 'A' means locking by day.
ScheduleLock ScheduleLocking(const QString& storedOptions) {
    return PracticeOptions(storedOptions).at(kScheduleLockPosition) == QLatin1Char('A')
               ? ScheduleLock::ByAppointment
               : ScheduleLock::ByDay;
}

QString SavedOptions(const QString& storedOptions, int lineDevice, ScheduleLock lock) {
    PracticeOptions options(storedOptions);
    // Zero and values at or above kMaxLineDevices are stored as '0'; for example, device 3 is
    // stored as '3'.
    const bool storable = lineDevice > 0 && lineDevice < kMaxLineDevices;
    options.set(kLineDevicePosition, QChar(u'0' + (storable ? lineDevice : 0)));
    options.set(kScheduleLockPosition,
                lock == ScheduleLock::ByAppointment ? QLatin1Char('A') : QLatin1Char('D'));
    return options.text();
}

int LogOffSeconds(double logOffMinutes) {
    const double minutes = qBound(0.0, logOffMinutes, double(kMaxLogOffMinutes));
    // Part of a minute is dropped: 2.9 gives 120 seconds, and a negative value gives 0.
    return int(minutes) * 60;
}

QString NormalisedCustomFieldType(const QString& typed) {
    const QString trimmed = typed.trimmed();
    if (trimmed.isEmpty()) return QString();
    // Only the first letter counts, so "num" and "Nothing" both give "Number"; any other letter
    // gives an empty type.
    switch (trimmed.at(0).toUpper().unicode()) {
        case u'D':
            return QStringLiteral("Date");
        case u'N':
            return QStringLiteral("Number");
        case u'T':
            return QStringLiteral("Text");
        default:
            return QString();
    }
}

QSize FittedLogoSize(QSize image, int frame) {
    // An image with a side of zero or less gives an empty size, so neither division below is by
    // zero.
    if (image.isEmpty()) return QSize();
    // The longer side takes the frame and the other keeps the ratio; for example, 200x400 in a
    // frame of 100 gives 50x100.
    if (image.height() > image.width()) {
        return QSize(qRound(double(image.width()) / image.height() * frame), frame);
    }
    return QSize(frame, qRound(double(image.height()) / image.width() * frame));
}

}  // namespace tolvenix::PracticeSettings
