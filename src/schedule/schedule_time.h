#pragma once

#include <QString>
#include <optional>

namespace tolvenix {

// Times of day in the appointment book are HHMM integers on the 24-hour clock (830 is 8:30,
// 1415 is 2:15 pm); lengths are minutes, shown as HHMM of hours and minutes.

int HhmmToMinutes(int hhmm);
int MinutesToHhmm(int minutes);
// Advances an HHMM time by minutes (negative to go back) through minutes since midnight.
int AddMinutes(int hhmm, int minutes);

// "%d:%2.2d" with the hour taken as hour - 12 above 12 (the grid's time column, the alarms).
// A time with "am"/"pm" is ApptTimeString's.
QString TwelveHourText(int hhmm);

// A time as the appointment dialog shows it: four digits in 12-hour form and the AM/PM choice.
struct TwelveHourTime {
    QString digits;  // "%4.4d"
    bool pm = false;
};
// Set-up's rule: "PM" from 1200, 1200 taken off from 1300.
TwelveHourTime ToTwelveHour(int hhmm);
// The spins' rule: as ToTwelveHour, and a time below 100 shows as 12 o'clock.
TwelveHourTime SpunTwelveHour(int hhmm);
// Typed digits and the AM/PM choice to HHMM on the 24-hour clock; nullopt when the digits are
// not a time of the 12-hour clock (hours 0 to 12, minutes 0 to 59). An empty text reads as 0.
std::optional<int> FromTwelveHour(const QString& digits, bool pm);

// The time spin: up adds the slot length, past 2399 giving 2360 less the slot; down subtracts
// and stops at 0.
int SpinTime(int hhmm, int slotLength, bool up);
// The length spin over HHMM hours-and-minutes digits; down stops at 0.
int SpinLength(int lengthHhmm, int slotLength, bool up);
// Length in minutes from HHMM digits and back ("%4.4d").
int LengthMinutes(int lengthHhmm);
// The HHMM of a length edit's shown text ("01:30", "__:__" for none): nullopt when its places
// are partly filled or the minutes pass 59, so that a digit is never read in another place.
std::optional<int> LengthOfText(const QString& shown);
QString LengthDigits(int minutes);

// A first or last appointment time of the schedule options: hh:mm text and AM/PM to HHMM;
// an entry from 12:00 to 12:59 keeps its 12 whatever the choice. nullopt unless the hours and
// minutes are in range (1:00 to 23:59).
std::optional<int> OptionsTime(const QString& text, bool pm);

inline const QString kInvalidTimeMessage = QStringLiteral("Invalid time entered.");

}  // namespace tolvenix
