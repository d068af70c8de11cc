/*
 * Converts between the raw bytes of one field in a record and values: blank tests, and readers and
 * writers for text, numbers, dates, logicals and memo block pointers. Each call gets the field's
 * definition and a pointer to the field's first byte. Readers look at def.length bytes or at the
 * fixed width of a binary type, and writers fill exactly that width. Number text is parsed
 * strictly and written right-aligned by formatNumber, with Overflow when a value does not fit.
 */
#include "dbf/field_codec.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "byte_order.h"
#include "tolvenix/db/date.h"

namespace tolvenix::db::field_codec {
namespace {

void putLe32(uint8_t* p, uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = uint8_t(v >> (8 * i));
}

// Every byte a blank or a NUL (a byte at a time: a set search per byte costs a call each).
bool allBlank(const uint8_t* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] != ' ' && p[i] != '\0') return false;
    return true;
}

// Returns the start of the bytes, and through `end` their end, with blanks and NULs cut from both
// sides; an all-blank field gives a start equal to its end.
const char* trimmed(const uint8_t* p, size_t n, const char** end) {
    const char* b = reinterpret_cast<const char*>(p);
    const char* e = b + n;
    while (b < e && (*b == ' ' || *b == '\0')) ++b;
    while (e > b && (e[-1] == ' ' || e[-1] == '\0')) --e;
    *end = e;
    return b;
}

// xBase number text: blanks (or NULs) around an optional sign, digits and at most one point,
// with at least one digit (and, in a floating field, an exponent). False for anything else, so
// that bytes no writer of numbers leaves (stray bits, letters, a second sign) are never read as
// 0 or as some other value.
bool parseNumberText(const uint8_t* p, size_t n, bool exponent, double* value) {
    const char* e = nullptr;
    const char* b = trimmed(p, n, &e);
    *value = 0;
    if (b == e) return true;  // the empty value
    // The sign is taken off before from_chars, which does not take a leading '+', and applied
    // afterwards, so '  -12.50 ' reads as -12.5.
    const bool negative = *b == '-';
    if (*b == '+' || *b == '-') ++b;
    const char* digitsEnd = b;
    bool digit = false, point = false;
    // Scans digits and a single point. A second point or any other byte ends the scan, and the
    // rest must then be an exponent, so '1.2.3' gives false.
    for (; digitsEnd < e; ++digitsEnd) {
        if (*digitsEnd >= '0' && *digitsEnd <= '9')
            digit = true;
        else if (*digitsEnd == '.' && !point)
            point = true;
        else
            break;
    }
    if (!digit) return false;
    if (digitsEnd != e) {
        // Only Float fields may carry an exponent: 'e' or 'E', an optional sign and at least one
        // digit, as in '1.5E+3'.
        if (!exponent || (*digitsEnd != 'e' && *digitsEnd != 'E')) return false;
        const char* x = digitsEnd + 1;
        if (x < e && (*x == '+' || *x == '-')) ++x;
        if (x == e) return false;
        for (; x < e; ++x)
            if (*x < '0' || *x > '9') return false;
    }
    double v = 0;
    // Numeric text is parsed in fixed format and Float text in general format; any unread byte
    // fails the parse.
    auto r = std::from_chars(b, e, v, exponent ? std::chars_format::general
                                               : std::chars_format::fixed);
    if (r.ec != std::errc() || r.ptr != e) return false;
    *value = negative ? -v : v;
    return true;
}

// The number a text field starts with, 0 when none.
double leadingNumber(const uint8_t* p, size_t n) {
    const char* e = nullptr;
    const char* b = trimmed(p, n, &e);
    // Unlike parseNumberText, this takes a prefix: '12abc' gives 12, and text that does not start
    // with a number gives 0.
    if (b < e && *b == '+') ++b;
    double v = 0;
    auto r = std::from_chars(b, e, v);
    if (r.ec != std::errc()) return 0;
    return v;
}

}  // namespace

// Blank means only blanks or NULs for text and number fields, date text julianFromDbf reads as 0,
// a blank logical byte, two zero words for a datetime, or a memo pointer of 0. Every other type is
// never blank.
bool isBlank(const FieldDef& def, const uint8_t* p) {
    switch (def.type) {
        case FieldType::Char:
        case FieldType::Varchar:
        case FieldType::Numeric:
        case FieldType::Float:
            return allBlank(p, def.length);
        case FieldType::Date:
            return julianFromDbf({reinterpret_cast<const char*>(p), 8}) == 0;
        case FieldType::Logical:
            return isBlankLogical(p[0]);
        case FieldType::DateTime:
            return le32(p) == 0 && le32(p + 4) == 0;
        default:
            if (def.isMemo()) return readMemoBlock(def, p) == 0;
            return false;
    }
}

std::string_view trimmedBytes(const FieldDef& def, const uint8_t* p) {
    size_t n = def.length;
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return {reinterpret_cast<const char*>(p), n};
}

// The two readNumber overloads split by type. Number text is parsed here and can fail; every other
// type goes to the double overload, which calls back here only for number text, so the pair never
// loops.
bool readNumber(const FieldDef& def, const uint8_t* p, double* value) {
    if (def.type == FieldType::Numeric || def.type == FieldType::Float)
        return parseNumberText(p, def.length, def.type == FieldType::Float, value);
    *value = readNumber(def, p);
    return true;
}

double readNumber(const FieldDef& def, const uint8_t* p) {
    double v = 0;
    switch (def.type) {
        case FieldType::Numeric:
        case FieldType::Float:
            // Unreadable number text reads as 0 here; callers that must tell it apart use the bool
            // overload.
            return readNumber(def, p, &v) ? v : 0;
        case FieldType::Char:
            return leadingNumber(p, def.length);
        case FieldType::Integer:
            return double(int32_t(le32(p)));
        case FieldType::Double: {
            double d;
            std::memcpy(&d, p, 8);
            return d;
        }
        case FieldType::Currency: {
            int64_t v;
            std::memcpy(&v, p, 8);
            // Currency is stored as a 64-bit count of ten-thousandths, so 12345 reads as 1.2345.
            return double(v) / 10000.0;
        }
        case FieldType::Logical:
            return readLogical(def, p) ? 1 : 0;
        case FieldType::Date:
        case FieldType::DateTime:
            return readDate(def, p);
        default:
            return 0;
    }
}

int32_t readDate(const FieldDef& def, const uint8_t* p) {
    if (def.type == FieldType::Date) return julianFromDbf({reinterpret_cast<const char*>(p), 8});
    // A datetime keeps its day number in the first 4 bytes; the other 4 are not read here.
    if (def.type == FieldType::DateTime) return int32_t(le32(p));
    return 0;
}

bool readLogical(const FieldDef& def, const uint8_t* p) {
    if (def.type != FieldType::Logical) return false;
    return isTrueLogical(p[0]);
}

uint32_t readMemoBlock(const FieldDef& def, const uint8_t* p) {
    // 4-byte pointers are binary. Wider ones are text whose digits are gathered with other bytes
    // skipped, so '      1234' gives 1234.
    if (def.length == 4) return le32(p);
    uint32_t v = 0;
    for (unsigned i = 0; i < def.length; ++i) {
        uint8_t c = p[i];
        if (c >= '0' && c <= '9') {
            uint64_t next = uint64_t(v) * 10 + (c - '0');
            if (next > 0xFFFFFFFFu) return 0xFFFFFFFFu;  // caught as a broken pointer
            v = uint32_t(next);
        }
    }
    return v;
}

void writeBlank(const FieldDef& def, uint8_t* p) {
    switch (def.type) {
        case FieldType::Integer:
        case FieldType::Double:
        case FieldType::Currency:
        case FieldType::DateTime:
        case FieldType::NullFlags:
            // Binary types and 4-byte memo pointers blank to zero bytes; every other type blanks
            // to spaces.
            std::memset(p, 0, def.length);
            break;
        default:
            if (def.isMemo() && def.length == 4)
                std::memset(p, 0, 4);
            else
                std::memset(p, ' ', def.length);
    }
}

void writeCharacters(const FieldDef& def, uint8_t* p, std::string_view bytes) {
    // Longer text is cut to the field width, and shorter text is padded with spaces.
    size_t n = std::min<size_t>(bytes.size(), def.length);
    std::memcpy(p, bytes.data(), n);
    std::memset(p + n, ' ', def.length - n);
}

// The digits of a whole number with `decimals` of them after the point, right-aligned in
// `width`; false when they do not fit.
static bool placeDigits(uint64_t magnitude, bool negative, unsigned width, unsigned decimals,
                        std::string* out) {
    char text[48];
    char* end = text + sizeof text;
    char* p = end;
    unsigned written = 0;
    // Digits are written backwards from the end, and the point goes in after `decimals` digits.
    // The loop runs until a digit stands before the point, so 5 with 2 decimals gives '0.05' and
    // 314 gives '3.14'.
    do {
        *--p = char('0' + magnitude % 10);
        magnitude /= 10;
        if (++written == decimals) *--p = '.';
    } while (magnitude > 0 || written <= decimals);
    if (negative) *--p = '-';
    size_t n = size_t(end - p);
    if (n > width) return false;
    out->assign(width - n, ' ');
    out->append(p, n);
    return true;
}

bool formatNumber(double value, unsigned width, unsigned decimals, std::string* out) {
    // NaN, infinities and more than 18 decimals are refused.
    if (!std::isfinite(value) || decimals > 18) return false;
    static const double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (decimals < 10) {
        // Most values lie well away from a rounding edge: then the digits follow directly
        // (the same digits the decimal rounding below gives).
        double scaled = value * kPowers[decimals];
        double whole = std::round(scaled);
        // Take 3.14159 with width 8 and 2 decimals: it scales to 314.159, which is 0.159 from 314,
        // giving '    3.14'. 2.675 scales to 267.4999..., too near a half, so it takes the slower
        // path. The 1e12 bound keeps the digits within uint64.
        if (std::fabs(scaled) < 1e12 && std::fabs(scaled - whole) < 0.4)
            return placeDigits(uint64_t(std::fabs(whole)), whole < 0, width, decimals, out);
    }
    double scaled = value * std::pow(10.0, double(decimals));
    // Binary noise (2.675 * 100 = 267.49999...) is cut at 15 significant digits first, so the
    // value rounds the way it reads in decimal.
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.15g", scaled);
    double rounded = std::round(std::strtod(buf, nullptr));
    if (std::fabs(rounded) >= 1e300) return false;
    bool negative = rounded < 0;
    std::snprintf(buf, sizeof buf, "%.0f", std::fabs(rounded));
    std::string digits = buf;
    // A value that rounds to 0 is written without a minus sign.
    if (digits == "0") negative = false;
    if (decimals > 0) {
        // Zeros go in front so that a digit stays before the point: '5' with 2 decimals becomes
        // '005', then '0.05'.
        if (digits.size() <= decimals) digits.insert(0, decimals + 1 - digits.size(), '0');
        digits.insert(digits.size() - decimals, 1, '.');
    }
    if (negative) digits.insert(0, 1, '-');
    if (digits.size() > width) return false;
    out->assign(width - digits.size(), ' ');
    *out += digits;
    return true;
}

Status writeNumber(const FieldDef& def, uint8_t* p, double value) {
    switch (def.type) {
        case FieldType::Numeric:
        case FieldType::Float: {
            std::string text;
            if (!formatNumber(value, def.length, def.decimals, &text))
                return {ErrorKind::Overflow, "Value does not fit field " + def.name};
            // formatNumber gave exactly def.length bytes, padded on the left.
            std::memcpy(p, text.data(), def.length);
            return {};
        }
        case FieldType::Integer: {
            double r = std::round(value);
            // The test is written so that NaN fails it too.
            if (!(r >= -2147483648.0 && r <= 2147483647.0))
                return {ErrorKind::Overflow, "Value does not fit field " + def.name};
            putLe32(p, uint32_t(int32_t(r)));
            return {};
        }
        case FieldType::Double:
            std::memcpy(p, &value, 8);
            return {};
        case FieldType::Currency: {
            // Stored as ten-thousandths, so 1.23456 becomes 12346; the 9.2e18 bound keeps the
            // result inside int64.
            double r = std::round(value * 10000.0);
            if (!(std::fabs(r) < 9.2e18))
                return {ErrorKind::Overflow, "Value does not fit field " + def.name};
            int64_t v = int64_t(r);
            std::memcpy(p, &v, 8);
            return {};
        }
        default:
            return {ErrorKind::Invalid, "Field " + def.name + " is not numeric"};
    }
}

Status writeDate(const FieldDef& def, uint8_t* p, int32_t julian) {
    if (def.type == FieldType::Date) {
        // Only day numbers from 0 up to julianDay(9999, 12, 31) can be written as date text.
        if (julian < 0 || julian > julianDay(9999, 12, 31))
            return {ErrorKind::Overflow, "Date out of range for field " + def.name};
        julianToDbf(julian, reinterpret_cast<char*>(p));
        return {};
    }
    if (def.type == FieldType::DateTime) {
        putLe32(p, uint32_t(julian));
        // The time part is written as 0.
        putLe32(p + 4, 0);
        return {};
    }
    return {ErrorKind::Invalid, "Field " + def.name + " is not a date"};
}

void writeLogical(const FieldDef&, uint8_t* p, bool value) {
    // Writes 'T' or 'F'; the field definition is not used.
    p[0] = value ? 'T' : 'F';
}

Status writeMemoBlock(const FieldDef& def, uint8_t* p, uint32_t block) {
    if (def.length == 4) {
        putLe32(p, block);
        return {};
    }
    // A text pointer of 0 is written as blanks, the same bytes writeBlank gives.
    if (block == 0) {
        std::memset(p, ' ', def.length);
        return {};
    }
    char buf[16];
    // The block number is right-aligned in def.length columns; a number with more digits than that
    // width makes a longer string and gives Overflow.
    int n = std::snprintf(buf, sizeof buf, "%*u", int(def.length), block);
    if (n != int(def.length)) return {ErrorKind::Overflow, "Memo file too large for " + def.name};
    std::memcpy(p, buf, def.length);
    return {};
}

}  // namespace tolvenix::db::field_codec
