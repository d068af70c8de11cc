#pragma once

#include <QDate>
#include <QString>
#include <memory>

#include "tolvenix/db/cursor.h"

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::bill_detail {

// A cursor of the session's own on a practice table (shared), on the tag; nullptr when the
// practice has no such table, or (after telling why) when it will not open.
std::unique_ptr<db::Cursor> OpenOwn(TFileForm& files, int table, const char* tag);
// xBase STR(n, 10): the number right-aligned in 10 characters.
QString Str10(double number);
// Julian day of a date, 0 for the null date; and back.
int32_t JulianOf(const QDate& date);
QDate DateOf(int32_t julian);
// Whether the fee schedule has a row in FeeSchedule, or the failure of the search.
db::Result<bool> FeeScheduleExists(TFileForm& files, const QString& code);
// "hh:mm AM/PM" of a time.
QString ClockText(const QTime& time);

}  // namespace tolvenix::bill_detail
