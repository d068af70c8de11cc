/*
 * Turns a line's date and a billing code's recall frequency into a reminder date, clamping the day
 * to the length of the target month.
 */
#include "billing/lines/recall_date.h"

#include <algorithm>

#include "core/text/date_helpers.h"

namespace tolvenix {

namespace {

QDate onDay(int year, int month, int day) {
    return QDate(year, month, std::min(day, MonthDays(year, month)));
}

}  // namespace

QDate RecallDate(const QDate& from, QChar frequency, int value) {
    if (!from.isValid()) return {};
    switch (frequency.toUpper().unicode()) {
        case 'D':
            return from.addDays(value);
        case 'W':
            return from.addDays(7LL * value);
        case 'M': {
            // Counting months from year zero lets m % 12 pick the month: from month 11 of year y
            // plus 1 month, m is 12y + 12, so m % 12 is 0 and the result is December of year y.
            const int m = value + from.year() * 12 + from.month();
            if (m % 12 == 0) return onDay(m / 12 - 1, 12, from.day());
            return onDay(m / 12, m % 12, from.day());
        }
        case 'Y':
            return onDay(from.year() + value, from.month(), from.day());
        default:
            return {};
    }
}

}  // namespace tolvenix
