#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include "tolvenix/db/status.h"

namespace tolvenix {

// Dates are QDates of the years 1 to 9999 (a time of day plays no part). Date texts are in the
// short date format "m/d/yyyy"; a date edit's text may carry blanks around its numbers
// (" 3/ 1/2024").

// The messages of a date text or number that is not a date, shown in an error box.
inline const QString InvalidDateText = QStringLiteral("'%1' is not a valid date");
inline const QString InvalidDateEncodeText = QStringLiteral("Invalid argument to date encode");

bool IsLeap(int year);
// Days of a month 1 to 12 (0 for any other month).
int MonthDays(int year, int month);

// The date of a YYYYMMDD integer; an error when it encodes no date (0, month 13, 31 April).
db::Result<QDate> YmdToDate(int ymd);
// YYYYMMDD of a date, 0 for the null date.
int DateToYmd(const QDate& date);
// A YYYYMMDD integer as a short date text, empty when it encodes no date.
QString YmdText(int ymd);

// Which occurrence of its weekday the date is within its month: (day - 1) div 7 + 1.
int WeekOfMonth(const QDate& date);

struct ElapsedYmd {
    quint16 years = 0;
    quint16 months = 0;
    quint16 days = 0;
};
// Whole years, months and days from one date to another (for ages); all zero when skip is set,
// when either date is null, or when from is later than to.
ElapsedYmd ElapsedYMD(bool skip, const QDate& from, const QDate& to);

// Day numbers count days from 30 December 1899 (day 0); the default of StrToDateDef is one.
QDate dateFromDayNumber(int dayNumber);
int dayNumberFromDate(const QDate& date);

// Reads a date text: month, "/", day and optionally "/" and year, with blanks allowed around
// each part. A missing year is the current year; a year of one or two digits falls in the
// current century. An error (InvalidDateText) when it is not a date.
db::Result<QDate> readShortDate(const QString& text);
// The date in the short date format ("3/1/2024").
QString shortDateText(const QDate& date);

// The date of the text, or the default day number as a date when the text is not a date.
QDate StrToDateDef(const QString& text, int defaultDayNumber);

// The step of a date edit: the empty date text gives today; any other text is read as a date
// and moved by the given days. The result is in the short date format.
db::Result<QString> stepDateText(const QString& text, int days);

// What storing a date edit's text into a date field does.
struct DateFieldChange {
    enum class Action { Keep, Clear, Assign };
    Action action = Action::Keep;
    QDate date;  // for Assign
};
// Outside edit or insert nothing happens; the empty date text (or an empty text) clears the
// field; any other text is read as a date, and an error when it is not one.
db::Result<DateFieldChange> SetDateField(bool inEditOrInsert, const QString& text);

}  // namespace tolvenix
