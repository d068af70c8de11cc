/*
 * Converts between HHMM clock integers, minutes, and the 12-hour digits the appointment dialogs
 * show and accept. Sums and differences go through minutes since midnight so that carries across
 * the hour come out right, while the 12-hour helpers only shift the hour by 1200. The spin and
 * text parsers clamp or reject values outside their ranges.
 */
#include "schedule/schedule_time.h"

namespace tolvenix {

int HhmmToMinutes(int hhmm) {
    // 830 gives 8 * 60 + 30 = 510; the minutes part is not checked here.
    return hhmm / 100 * 60 + hhmm % 100;
}

int MinutesToHhmm(int minutes) {
    // 510 gives 8 * 100 + 30 = 830.
    return minutes / 60 * 100 + minutes % 60;
}

int AddMinutes(int hhmm, int minutes) {
    // 1145 plus 30 is 705 + 30 = 735 minutes, which gives 1215.
    return MinutesToHhmm(HhmmToMinutes(hhmm) + minutes);
}

QString TwelveHourText(int hhmm) {
    int hour = hhmm / 100;
    // Hour 0 stays 0, so 30 shows as "0:30".
    if (hour > 12) hour -= 12;
    return QStringLiteral("%1:%2").arg(hour).arg(hhmm % 100, 2, 10, QLatin1Char('0'));
}

namespace {

QString fourDigits(int value) {
    return QStringLiteral("%1").arg(value, 4, 10, QLatin1Char('0'));
}

}  // namespace

TwelveHourTime ToTwelveHour(int hhmm) {
    return {fourDigits(hhmm >= 1300 ? hhmm - 1200 : hhmm), hhmm >= 1200};
}

TwelveHourTime SpunTwelveHour(int hhmm) {
    // pm is decided before the shift, so 30 becomes "1230" with pm false.
    const bool pm = hhmm > 1199;
    if (hhmm < 100) hhmm += 1200;
    return {fourDigits(hhmm >= 1300 ? hhmm - 1200 : hhmm), pm};
}

std::optional<int> FromTwelveHour(const QString& digits, bool pm) {
    QString text = digits;
    text.remove(QLatin1Char(':'));
    text = text.trimmed();
    if (text.isEmpty()) return 0;
    bool ok = false;
    const int t = text.toInt(&ok);
    if (!ok || t < 0 || t / 100 > 12 || t % 100 > 59) return std::nullopt;
    // An AM time of 12 o'clock moves to hour 0 and a PM time below 12 o'clock moves up 12 hours:
    // "1215" AM gives 15, "0130" PM gives 1330, "1215" PM stays 1215.
    if (t == 0) return 0;
    if (!pm && t >= 1200) return t - 1200;
    if (pm && t < 1200) return t + 1200;
    return t;
}

int SpinTime(int hhmm, int slotLength, bool up) {
    if (up) {
        const int next = AddMinutes(hhmm, slotLength);
        // Slot 15 at 2350: 2405 is past 2399, so 2360 (1440 minutes) less 15 gives 1425 minutes,
        // which is 2345.
        return next > 2399 ? AddMinutes(2360, -slotLength) : next;
    }
    const int minutes = HhmmToMinutes(hhmm) - slotLength;
    return minutes < 0 ? 0 : MinutesToHhmm(minutes);
}

int LengthMinutes(int lengthHhmm) {
    return HhmmToMinutes(lengthHhmm);
}

std::optional<int> LengthOfText(const QString& shown) {
    QString digits = shown;
    digits.remove(QLatin1Char(':'));
    // Mask places still shown as '_' become spaces, so a partly filled "1_:30" is refused instead
    // of being read as 130.
    digits.replace(QLatin1Char('_'), QLatin1Char(' '));
    if (digits.trimmed().isEmpty()) return 0;
    if (digits.contains(QLatin1Char(' '))) return std::nullopt;
    bool ok = false;
    const int hhmm = digits.toInt(&ok);
    if (!ok || hhmm < 0 || hhmm % 100 > 59) return std::nullopt;
    return hhmm;
}

QString LengthDigits(int minutes) {
    return fourDigits(MinutesToHhmm(minutes));
}

int SpinLength(int lengthHhmm, int slotLength, bool up) {
    const int minutes = LengthMinutes(lengthHhmm) + (up ? slotLength : -slotLength);
    return MinutesToHhmm(minutes < 0 ? 0 : minutes);
}

std::optional<int> OptionsTime(const QString& text, bool pm) {
    QString digits = text;
    digits.remove(QLatin1Char(':'));
    bool ok = false;
    int t = digits.trimmed().toInt(&ok);
    if (!ok) t = 0;
    // A typed 12:xx is not below 1200 and so keeps its hour whatever the choice; "0130" PM gives
    // 1330.
    if (t < 1200 && pm) t += 1200;
    // "0:30" reads as 30, below 100, and is refused.
    if (t < 100 || t >= 2360 || t % 100 > 59) return std::nullopt;
    return t;
}

}  // namespace tolvenix
