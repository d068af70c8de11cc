/*
 * Converts between calendar dates, Julian day numbers and the eight-character digit dates stored
 * in table fields. Stored dates are checked for real calendar days, and day numbers are written
 * back as digits. A value that can't be read becomes eight spaces.
 */
#include "tolvenix/db/date.h"

#include <cstring>

namespace tolvenix::db {

// Proleptic Gregorian calendar, Julian day number at noon (as FoxPro's SYS(11)).
int32_t julianDay(int year, int month, int day) {
    // Integer form of the standard conversion. For example, 2000-01-01 gives a=1, y=6799, m=10,
    // and the sum comes to 2451545.
    int a = (14 - month) / 12;
    int y = year + 4800 - a;
    int m = month + 12 * a - 3;
    return day + (153 * m + 2) / 5 + 365 * y + y / 4 - y / 100 + y / 400 - 32045;
}

void civilFromJulian(int32_t julian, int* year, int* month, int* day) {
    int a = julian + 32044;
    int b = (4 * a + 3) / 146097;
    int c = a - 146097 * b / 4;
    int d = (4 * c + 3) / 1461;
    int e = c - 1461 * d / 4;
    int m = (5 * e + 2) / 153;
    *day = e - (153 * m + 2) / 5 + 1;
    *month = m + 3 - 12 * (m / 10);
    *year = 100 * b + d - 4800 + m / 10;
}

int32_t julianFromDbf(std::string_view s) {
    // Any text shorter than eight characters, or with a non-digit among its first eight, gives 0.
    // Characters after the eighth are ignored.
    if (s.size() < 8) return 0;
    int v[8];
    for (int i = 0; i < 8; ++i) {
        if (s[i] < '0' || s[i] > '9') return 0;
        v[i] = s[i] - '0';
    }
    int year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    int month = v[4] * 10 + v[5];
    int day = v[6] * 10 + v[7];
    // The day is checked only against 31, so an impossible day such as the 31st of February rolls
    // over into the next month inside julianDay.
    if (year == 0 || month < 1 || month > 12 || day < 1 || day > 31) return 0;
    return julianDay(year, month, day);
}

bool isCalendarDate(const char stored[8]) {
    unsigned v[8];
    unsigned any = 0;
    for (int i = 0; i < 8; ++i) {
        // The subtraction is unsigned, so a character below '0' wraps to a large value and is
        // flagged just like one above '9'.
        v[i] = static_cast<unsigned char>(stored[i]) - unsigned('0');
        any |= v[i] > 9 ? 1u : 0u;
    }
    if (any) return false;
    const unsigned year = v[0] * 1000 + v[1] * 100 + v[2] * 10 + v[3];
    const unsigned month = v[4] * 10 + v[5];
    const unsigned day = v[6] * 10 + v[7];
    // February gets one more day in leap years, using the Gregorian rule from the line below.
    static constexpr unsigned kDays[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
    return year > 0 && month >= 1 && month <= 12 && day >= 1 &&
           day <= kDays[month] + (month == 2 && leap ? 1 : 0);
}

void normalizedDbfDate(const char stored[8], char out[8]) {
    // Valid dates are copied as they are. Others are rebuilt through the day number: "20230231"
    // becomes "20230303", and non-digits or year 0 become eight spaces.
    if (isCalendarDate(stored))
        std::memcpy(out, stored, 8);
    else
        julianToDbf(julianFromDbf(std::string_view(stored, 8)), out);
}

void julianToDbf(int32_t julian, char out[8]) {
    // Zero or a negative number, which is julianFromDbf's "no date" result, is written as a blank
    // field.
    if (julian <= 0) {
        for (int i = 0; i < 8; ++i) out[i] = ' ';
        return;
    }
    int y, m, d;
    civilFromJulian(julian, &y, &m, &d);
    const int digits[8] = {y / 1000 % 10, y / 100 % 10, y / 10 % 10, y % 10,
                           m / 10,        m % 10,       d / 10,      d % 10};
    for (int i = 0; i < 8; ++i) out[i] = static_cast<char>('0' + digits[i]);
}

}  // namespace tolvenix::db
