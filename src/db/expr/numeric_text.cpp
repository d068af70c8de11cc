/*
 * Converts between numbers or dates and their fixed-width text without locale-dependent library
 * parsing. parseNumber reads decimal text into a double, and formatStr right-justifies a number
 * into a width, giving up decimals when space runs short and filling with stars when nothing fits.
 * wholeNumberStr copies integer text that is already in canonical form, and parseMdy and formatMdy
 * handle MM/DD/YYYY dates through the julian-day helpers of date.h. The file keeps no state.
 */
#include "expr/numeric_text.h"

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "tolvenix/db/date.h"

namespace tolvenix::db::expr {
namespace {

// These are the powers of ten that are exact as doubles; 1e22 is the largest.
constexpr double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                             1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Larger exponents are applied in steps of 1e22, so an exponent of 30 multiplies by 1e22 and then
// by 1e8.
double scaleByPow10(double value, int exponent) {
    while (exponent > 22) {
        value *= 1e22;
        exponent -= 22;
    }
    while (exponent < -22) {
        value /= 1e22;
        exponent += 22;
    }
    return exponent >= 0 ? value * kPow10[exponent] : value / kPow10[-exponent];
}

// Digits of the whole part of a non-negative integral double, most significant first.
int wholeDigits(double whole, char* out) {
    if (whole < 1e18) {
        uint64_t v = static_cast<uint64_t>(whole);
        char tmp[24];
        int n = 0;
        do {
            tmp[n++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v != 0);
        for (int i = 0; i < n; ++i) out[i] = tmp[n - 1 - i];
        return n;
    }
    // %.0f prints no decimal point, so the C locale cannot change the result.
    return std::snprintf(out, 330, "%.0f", whole);
}

constexpr int kTooLong = 1 << 20;

// Formats |value| rounded to decimals into out; returns the length (sign not included), or
// kTooLong when the scaled value leaves the double range.
int formatFixed(double magnitude, int decimals, char* out) {
    double scaled = magnitude * kPow10[decimals];
    // A nudge of a few units in the last place keeps 2.675 (stored as 2.67499999...) rounding
    // up, as the decimal text the user typed says it should.
    scaled = std::round(scaled + scaled * 4 * DBL_EPSILON);
    if (std::isinf(scaled)) return kTooLong;
    double whole = std::floor(scaled / kPow10[decimals]);
    double fraction = scaled - whole * kPow10[decimals];
    // Rounding in whole * kPow10 can make the fraction slightly negative, so it is clamped at
    // zero.
    if (fraction < 0) fraction = 0;
    int n = wholeDigits(whole, out);
    if (decimals > 0) {
        out[n++] = '.';
        uint64_t f = fraction < 1e18 ? static_cast<uint64_t>(fraction) : 0;
        for (int i = decimals - 1; i >= 0; --i) {
            out[n + i] = static_cast<char>('0' + f % 10);
            f /= 10;
        }
        n += decimals;
    }
    return n;
}

}  // namespace

// This skips leading spaces, then a sign that may be followed by spaces. Up to 19 significant
// digits are kept, and leading zeros do not count toward them. Further whole digits raise the
// exponent, and further fraction digits are dropped. Parsing stops at the first other byte, with
// no exponent notation, so empty or non-numeric text gives 0. "  -12.50" gives mantissa 1250 and
// exponent -2, so -12.5.
double parseNumber(const uint8_t* text, size_t length) {
    size_t i = 0;
    while (i < length && text[i] == ' ') ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
        while (i < length && text[i] == ' ') ++i;
    }
    uint64_t mantissa = 0;
    int exponent = 0;
    int digits = 0;
    for (; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
        if (digits < 19) {
            mantissa = mantissa * 10 + (text[i] - '0');
            if (mantissa != 0) ++digits;
        } else {
            ++exponent;
        }
    }
    if (i < length && text[i] == '.') {
        for (++i; i < length && text[i] >= '0' && text[i] <= '9'; ++i) {
            if (digits < 19) {
                mantissa = mantissa * 10 + (text[i] - '0');
                if (mantissa != 0) ++digits;
                --exponent;
            }
        }
    }
    // Dividing two exact doubles rounds once, so stored decimals read back as the nearest double.
    double value = scaleByPow10(static_cast<double>(mantissa), exponent);
    // "-0" returns +0 rather than negative zero.
    return negative && value != 0 ? -value : value;
}

// This writes exactly width bytes with no terminator. The requested decimals are tried first, then
// fewer: 123.456 at width 5 with 2 decimals makes "123.46", which is too long, then "123.5", which
// fits. If no form fits down to 0 decimals, the field is all stars. The sign sits just left of the
// digits.
void formatStr(double value, int width, int decimals, uint8_t* out) {
    std::memset(out, ' ', width);
    if (std::isnan(value) || std::isinf(value)) {
        std::memset(out, '*', width);
        return;
    }
    char text[400];
    bool negative = value < 0;
    double magnitude = std::fabs(value);
    for (int d = decimals; d >= 0; --d) {
        const int n = formatFixed(magnitude, d, text);
        if (n == kTooLong) continue;
        bool allZero = true;
        for (int i = 0; i < n && allZero; ++i) allZero = text[i] == '0' || text[i] == '.';
        const bool sign = negative && !allZero;  // no "-0.00"
        if (n + (sign ? 1 : 0) <= width) {
            std::memcpy(out + width - n, text, n);
            if (sign) out[width - n - 1] = '-';
            return;
        }
    }
    std::memset(out, '*', width);
}

// Leading spaces are allowed, then an optional "-" and 1 to 14 digits ending the text. Leading
// zeros are rejected, except a lone "0", and "-0" is rejected too. On success the text is
// right-justified into width: "  42" at width 5 becomes "   42". Otherwise it returns false and
// out is unchanged.
bool wholeNumberStr(const uint8_t* text, size_t length, int width, uint8_t* out) {
    size_t i = 0;
    while (i < length && text[i] == ' ') ++i;
    const size_t start = i;
    if (i < length && text[i] == '-') ++i;
    const size_t first = i;
    while (i < length && text[i] >= '0' && text[i] <= '9') ++i;
    const size_t digits = i - first;
    if (i != length || digits == 0 || digits > 14) return false;
    if (text[first] == '0' && (digits > 1 || first > start)) return false;
    const size_t n = length - start;
    if (n > size_t(width)) return false;
    std::memset(out, ' ', size_t(width) - n);
    std::memcpy(out + (size_t(width) - n), text + start, n);
    return true;
}

// This reads month, day and year, each of 1 to 5 digits, separated by "/", "-" or "." (which may
// be mixed), with spaces allowed around the date. A year below 100 gets 1900 added, so "1/2/99" is
// 1999-01-02. Anything malformed returns 0. A round trip through civilFromJulian rejects
// impossible days such as "2/30/2001".
int32_t parseMdy(const uint8_t* text, size_t length) {
    int parts[3] = {0, 0, 0};
    int count = 0;
    size_t i = 0;
    while (i < length && text[i] == ' ') ++i;
    while (count < 3) {
        int digits = 0;
        int v = 0;
        while (i < length && text[i] >= '0' && text[i] <= '9' && digits < 5) {
            v = v * 10 + (text[i] - '0');
            ++digits;
            ++i;
        }
        if (digits == 0) return 0;
        parts[count++] = v;
        if (count == 3) break;
        if (i >= length || (text[i] != '/' && text[i] != '-' && text[i] != '.')) return 0;
        ++i;
    }
    while (i < length && text[i] == ' ') ++i;
    if (i != length) return 0;
    const int month = parts[0], day = parts[1];
    int year = parts[2];
    if (year < 100) year += 1900;  // the xBase default century for two-digit years
    if (month < 1 || month > 12 || day < 1 || day > 31 || year > 9999) return 0;
    const int32_t julian = julianDay(year, month, day);
    int y, m, d;
    civilFromJulian(julian, &y, &m, &d);
    return (y == year && m == month && d == day) ? julian : 0;
}

// This always writes exactly 10 bytes as MM/DD/YYYY with zero padding. A julian day of zero or
// less gives the blank template with only the slashes.
void formatMdy(int32_t julian, uint8_t* out) {
    if (julian <= 0) {
        std::memcpy(out, "  /  /    ", 10);
        return;
    }
    int y, m, d;
    civilFromJulian(julian, &y, &m, &d);
    const int digits[8] = {m / 10,        m % 10,       d / 10,      d % 10,
                           y / 1000 % 10, y / 100 % 10, y / 10 % 10, y % 10};
    const int at[8] = {0, 1, 3, 4, 6, 7, 8, 9};
    out[2] = '/';
    out[5] = '/';
    for (int i = 0; i < 8; ++i) out[at[i]] = static_cast<uint8_t>('0' + digits[i]);
}

}  // namespace tolvenix::db::expr
