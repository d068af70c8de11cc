#pragma once

#include <QSize>
#include <QString>

namespace tolvenix {

// The practice settings window's own positions of Firm.OPTIONS and the values it derives.
namespace PracticeSettings {

// The telephone line device: a digit, the device's position in the device list.
inline constexpr int kLineDevicePosition = 51;
// The appointment book's locking: "A" by appointment, anything else by day.
inline constexpr int kScheduleLockPosition = 54;
// One digit holds the device's position, so only the first ten devices can be chosen.
inline constexpr int kMaxLineDevices = 10;
// The idle limit is kept in a 16-bit count of seconds; LOG_OFF is clamped before it is used.
inline constexpr int kMaxLogOffMinutes = 999;
// The logo frame of the options page, in pixels.
inline constexpr int kLogoFrame = 180;

enum class ScheduleLock { ByDay, ByAppointment };

// The device position shown: the digit at position 51, 0 when it is not a digit.
int LineDevice(const QString& storedOptions);
ScheduleLock ScheduleLocking(const QString& storedOptions);

// OPTIONS as saved: padded to 80, position 51 the chosen device (-1 or 0: none or the first,
// stored "0"; a choice beyond the tenth device is stored "0" as well, since it has no digit),
// position 54 "D" or "A"; no other position changes.
QString SavedOptions(const QString& storedOptions, int lineDevice, ScheduleLock lock);

// The idle log-off limit in seconds: LOG_OFF minutes clamped to 0..999.
int LogOffSeconds(double logOffMinutes);

// A custom field's TYPE from its first letter in any case: "Date", "Number", "Text" or empty.
QString NormalisedCustomFieldType(const QString& typed);

// The logo's shown size in the square frame, keeping its proportions: a portrait logo keeps
// the frame's height, any other the frame's width. An empty image gives an empty size.
QSize FittedLogoSize(QSize image, int frame = kLogoFrame);

}  // namespace PracticeSettings
}  // namespace tolvenix
