/*
 * Date arithmetic and the short "m/d/yyyy" text for date fields and edits. The small scanners skip
 * blanks and advance a shared position, so readShortDate reads month, slash, day and an optional
 * slash and year in one pass, then requires the end of text. YYYYMMDD integers and stepped dates
 * go through the same year 1 to 9999 check. The current year comes from Clock, for a missing or
 * short year and for stepping the empty date text.
 */
#include "core/text/date_helpers.h"

#include "core/shell/clock.h"
#include "core/text/edit_masks.h"

namespace tolvenix {
namespace {

// February holds 28 here; MonthDays adds the leap day.
constexpr int kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

bool isValidYmd(int year, int month, int day) {
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
           day <= MonthDays(year, month);
}

db::Status invalidDate(const QString& text) {
    return {db::ErrorKind::Invalid, InvalidDateText.arg(text).toStdString()};
}

void skipBlanks(const QString& s, qsizetype& pos) {
    while (pos < s.size() && s[pos] == u' ') ++pos;
}

bool scanChar(const QString& s, qsizetype& pos, QChar c) {
    skipBlanks(s, pos);
    if (pos < s.size() && s[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

// Reads digits after optional blanks; stops once the value reaches 1000, so that a fifth
// digit is left over and spoils the text.
bool scanNumber(const QString& s, qsizetype& pos, int& number, int& digits) {
    skipBlanks(s, pos);
    qsizetype i = pos;
    int n = 0;
    // The value is tested before each digit: "2024" reads fully, "20245" stops after 2024 and
    // leaves the 5, and leading zeros do not count toward the limit.
    while (i < s.size() && s[i] >= u'0' && s[i] <= u'9' && n < 1000) {
        n = n * 10 + (s[i].unicode() - u'0');
        ++i;
    }
    if (i == pos) return false;
    digits = int(i - pos);
    number = n;
    pos = i;
    return true;
}

}  // namespace

bool IsLeap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int MonthDays(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[month - 1] + (month == 2 && IsLeap(year) ? 1 : 0);
}

db::Result<QDate> YmdToDate(int ymd) {
    // Plain integer division: for any day 1 to 31 it equals rounding the quotients, and
    // anything else is no date either way.
    const int year = ymd / 10000;
    // 20240229 splits into 2024, 2 and 29, a valid leap day; 20230229 fails since 2023 has no 29
    // February.
    const int month = ymd / 100 % 100;
    const int day = ymd % 100;
    if (!isValidYmd(year, month, day)) {
        return db::Status(db::ErrorKind::Invalid, InvalidDateEncodeText.toStdString());
    }
    return QDate(year, month, day);
}

QString YmdText(int ymd) {
    auto d = YmdToDate(ymd);
    return d ? shortDateText(*d) : QString();
}

int DateToYmd(const QDate& date) {
    if (!date.isValid()) return 0;
    return date.year() * 10000 + date.month() * 100 + date.day();
}

int WeekOfMonth(const QDate& date) {
    // Day 8 gives 7 / 7 + 1 = 2, the second week.
    return (date.day() - 1) / 7 + 1;
}

ElapsedYmd ElapsedYMD(bool skip, const QDate& from, const QDate& to) {
    ElapsedYmd out;
    if (skip || !from.isValid() || !to.isValid() || from > to) return out;
    const int y1 = from.year(), m1 = from.month(), d1 = from.day();
    const int y2 = to.year(), m2 = to.month(), d2 = to.day();
    int years = y2 - y1;
    int months;
    if (m2 < m1) {
        --years;
        months = m2 + 12 - m1;
    } else {
        months = m2 - m1;
    }
    int days;
    // When to's day comes before from's day a month is borrowed: 15 May 2023 to 10 March 2024
    // gives 10 months, cut to 9, and the days count from 15 February 2024 to 10 March, 24.
    if (d2 >= d1) {
        days = d2 - d1;
    } else {
        if (months == 0) {
            --years;
            months = 11;
        } else {
            --months;
        }
        const int borrowYear = m2 == 1 ? y2 - 1 : y2;
        const int borrowMonth = m2 == 1 ? 12 : m2 - 1;
        // When the borrowed month is too short for from's day (31 January to 1 March 2024,
        // February having 29), the days are just to's day: 1 month and 1 day.
        if (MonthDays(borrowYear, borrowMonth) < d1)
            days = d2;
        else
            days = int(QDate(borrowYear, borrowMonth, d1).daysTo(to));
    }
    // None is negative since from is not after to, so the casts keep the values.
    out.years = quint16(years);
    out.months = quint16(months);
    out.days = quint16(days);
    return out;
}

QDate dateFromDayNumber(int dayNumber) {
    // Day 2 is 1 January 1900; negative numbers give dates before day 0.
    return QDate(1899, 12, 30).addDays(dayNumber);
}

int dayNumberFromDate(const QDate& date) {
    return int(QDate(1899, 12, 30).daysTo(date));
}

db::Result<QDate> readShortDate(const QString& text) {
    qsizetype pos = 0;
    int month = 0, day = 0, year = 0, digits = 0, yearDigits = 4;
    if (!scanNumber(text, pos, month, digits) || !scanChar(text, pos, u'/') ||
        !scanNumber(text, pos, day, digits)) {
        return invalidDate(text);
    }
    const int currentYear = Clock::instance().now().date().year();
    if (scanChar(text, pos, u'/')) {
        if (!scanNumber(text, pos, year, yearDigits)) return invalidDate(text);
        // Digits count leading zeros, so in 2025 both "5" and "05" give 2005, while "005" stays
        // year 5.
        if (yearDigits <= 2) year += currentYear / 100 * 100;
    } else {
        year = currentYear;
    }
    skipBlanks(text, pos);
    // Anything left after trailing blanks, such as a fourth number or letters, makes the text no
    // date.
    if (pos != text.size() || !isValidYmd(year, month, day)) return invalidDate(text);
    return QDate(year, month, day);
}

QString shortDateText(const QDate& date) {
    return QString::asprintf("%d/%d/%04d", date.month(), date.day(), date.year());
}

QDate StrToDateDef(const QString& text, int defaultDayNumber) {
    const db::Result<QDate> date = readShortDate(text);
    return date ? *date : dateFromDayNumber(defaultDayNumber);
}

db::Result<QString> stepDateText(const QString& text, int days) {
    // The empty date text gives today itself, not moved by the days.
    if (text == EmptyDateText) return shortDateText(Clock::instance().now().date());
    const db::Result<QDate> date = readShortDate(text);
    if (!date) return date.status();
    const QDate stepped = date->addDays(days);
    // A step past year 9999 or before year 1 is refused with the encode message.
    if (!isValidYmd(stepped.year(), stepped.month(), stepped.day())) {
        return db::Status(db::ErrorKind::Invalid, InvalidDateEncodeText.toStdString());
    }
    return shortDateText(stepped);
}

db::Result<DateFieldChange> SetDateField(bool inEditOrInsert, const QString& text) {
    if (!inEditOrInsert) return DateFieldChange{};
    if (text == EmptyDateText || text.isEmpty()) {
        return DateFieldChange{DateFieldChange::Action::Clear, {}};
    }
    const db::Result<QDate> date = readShortDate(text);
    if (!date) return date.status();
    return DateFieldChange{DateFieldChange::Action::Assign, *date};
}

}  // namespace tolvenix
