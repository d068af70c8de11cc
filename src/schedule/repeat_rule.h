#pragma once

#include <QList>
#include <QString>
#include <array>

namespace tolvenix {

// The kinds of Appt.REPEAT: 0 a single appointment, else the master row of a series.
enum RepeatKind { RepeatNone = 0, RepeatDaily = 1, RepeatWeekly = 2, RepeatMonthly = 3,
                  RepeatYearly = 4 };
// Appt.REPEAT_ON of monthly and yearly series; any other value: every day of the month.
enum RepeatOn { RepeatOnDay = 1, RepeatOnDate = 2 };

// The rule of one series. Dates are YYYYMMDD integers, 0 when empty.
struct RepeatRule {
    int kind = RepeatNone;
    int start = 0;
    int end = 0;
    int frequency = 0;
    int repeatOn = 0;
    std::array<bool, 7> weekdays{};  // Sunday first

    // An empty end date, or one before the start, means the series has no end; an end date
    // is otherwise the last day it may occur on.
    bool hasEnd() const { return end != 0 && end >= start; }
};

// The one occurrence test of every appointment view, search and list: whether the series
// falls on the date (exceptions aside). A frequency below 1, a missing start, a date before
// the start or after the end, or a weekly rule without weekdays never occurs.
bool OccursOn(const RepeatRule& rule, int ymd);
// Whether the exception list names the date.
bool IsException(const QString& exceptions, int ymd);

// Appt.EXCEPTIONS: YYYYMMDD numbers separated by ","; an item that is not a number reads as 0.
QList<int> ParseExceptions(const QString& exceptions);
// The list with the date added at its end.
QString AddException(const QString& exceptions, int ymd);

// Appt.DAY_OF_WK: seven "0"/"1" characters, Sunday first.
std::array<bool, 7> ParseWeekdays(const QString& text);
QString WeekdaysText(const std::array<bool, 7>& weekdays);

// Why a rule cannot be stored: a series with Every below 1, or weekly with no weekday ticked,
// would show in no view. Empty when it is fine.
QString RepeatRuleProblem(const RepeatRule& rule);
inline const QString kRepeatEveryMessage =
    QStringLiteral("A repeating appointment must repeat every 1 or more.");
inline const QString kRepeatWeekdayMessage =
    QStringLiteral("A weekly appointment must repeat on at least one day of the week.");

}  // namespace tolvenix
