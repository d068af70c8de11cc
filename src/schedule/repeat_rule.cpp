/*
 * Decides whether a repeating appointment series falls on a given date, and converts the text
 * forms its rows store. OccursOn turns both YYYYMMDD values into QDate through YmdToDate, rejects
 * dates outside the start and end, then tests the distance from the start by kind; monthly and
 * yearly rules share sameDayRule for their REPEAT_ON choice. Exception lists and weekday flags are
 * read from and written to comma-separated numbers and seven-character strings. RepeatRuleProblem
 * refuses the settings OccursOn can never match.
 */
#include "schedule/repeat_rule.h"

#include <QDate>

#include "core/text/date_helpers.h"

namespace tolvenix {

namespace {

// RepeatOnDay keeps the start's weekday and week of the month (a start on the second Tuesday
// matches only second Tuesdays); RepeatOnDate keeps the day number; any other value lets the month
// or year test decide alone.
bool sameDayRule(int repeatOn, const QDate& start, const QDate& date) {
    switch (repeatOn) {
        case RepeatOnDay:
            return date.dayOfWeek() == start.dayOfWeek() && WeekOfMonth(date) == WeekOfMonth(start);
        case RepeatOnDate:
            return date.day() == start.day();
        default:
            return true;
    }
}

}  // namespace

bool OccursOn(const RepeatRule& rule, int ymd) {
    if (rule.kind == RepeatNone || rule.frequency < 1 || rule.start == 0 || rule.start > ymd)
        return false;
    if (rule.hasEnd() && rule.end < ymd) return false;
    const auto startDate = YmdToDate(rule.start);
    const auto date = YmdToDate(ymd);
    if (!startDate || !date) return false;
    const QDate& s = *startDate;
    const QDate& d = *date;
    const int n = rule.frequency;
    switch (rule.kind) {
        case RepeatDaily:
            // Start 20240101, every 3 days: 20240107 is 6 days on (6 % 3 == 0) and occurs;
            // 20240108 is 7 days on and does not.
            return s.daysTo(d) % n == 0;
        case RepeatWeekly: {
            // Weeks are whole 7-day blocks from the start, not calendar weeks: with a Wednesday
            // start and every 2, the Monday 5 days on is block 0 and may occur, while the Monday
            // 12 days on is block 1 and is refused.
            const qint64 weeks = s.daysTo(d) / 7;
            if (weeks > 0 && weeks % n != 0) return false;
            // dayOfWeek gives 1 for Monday to 7 for Sunday, so % 7 puts Sunday at index 0 to match
            // the Sunday-first array.
            return rule.weekdays[size_t(d.dayOfWeek() % 7)];
        }
        case RepeatMonthly: {
            if (!sameDayRule(rule.repeatOn, s, d)) return false;
            // Calendar months between the two dates, ignoring days: a start of 20240131 and a date
            // of 20240331 give 2.
            const int months = (d.year() * 12 + d.month()) - (s.year() * 12 + s.month());
            return n <= 1 || months % n == 0;
        }
        case RepeatYearly: {
            // The month must match before the year gap is tested, so a yearly rule falls only in
            // the start's month.
            if (d.month() != s.month()) return false;
            if (n > 1 && (d.year() - s.year()) % n != 0) return false;
            return sameDayRule(rule.repeatOn, s, d);
        }
        default:
            return false;
    }
}

QList<int> ParseExceptions(const QString& exceptions) {
    QList<int> dates;
    // A blank list gives no items rather than one item of 0.
    if (exceptions.trimmed().isEmpty()) return dates;
    for (const QString& item : exceptions.split(QLatin1Char(','))) {
        bool ok = false;
        const int value = item.trimmed().toInt(&ok);
        // An unreadable item keeps its place as 0 instead of being dropped.
        dates.append(ok ? value : 0);
    }
    return dates;
}

bool IsException(const QString& exceptions, int ymd) {
    return ParseExceptions(exceptions).contains(ymd);
}

QString AddException(const QString& exceptions, int ymd) {
    const QString item = QString::number(ymd);
    // An empty list takes the bare number, so the text never starts with a comma; a date already
    // listed is appended again.
    return exceptions.isEmpty() ? item : exceptions + QLatin1Char(',') + item;
}

std::array<bool, 7> ParseWeekdays(const QString& text) {
    std::array<bool, 7> days{};
    // Only the character '1' sets a day; a shorter text leaves the remaining days off, and
    // characters past the seventh are ignored.
    for (int i = 0; i < 7 && i < text.size(); ++i) days[size_t(i)] = text[i] == QLatin1Char('1');
    return days;
}

QString WeekdaysText(const std::array<bool, 7>& weekdays) {
    QString text;
    for (bool on : weekdays) text += on ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

QString RepeatRuleProblem(const RepeatRule& rule) {
    if (rule.kind == RepeatNone) return {};
    if (rule.frequency < 1) return kRepeatEveryMessage;
    if (rule.kind == RepeatWeekly) {
        for (bool on : rule.weekdays)
            if (on) return {};
        return kRepeatWeekdayMessage;
    }
    return {};
}

}  // namespace tolvenix
