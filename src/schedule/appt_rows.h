#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <cstdint>
#include <string>

#include "core/data/engine_failure.h"
#include "schedule/appt_slot.h"
#include "tolvenix/db/cursor.h"

namespace tolvenix {

// YYYYMMDD of a Julian day number and back (0 for the empty date).
int YmdOfJulian(int32_t julian);
int32_t JulianOfYmd(int ymd);
// The date of a YYYYMMDD integer (a null date for 0).
QDate DateOfYmd(int ymd);

// The key of the Appt tag MASTER and the ScheduleLock tag KEY:
// STR(REPEAT) + EMPLOYEE + DTOS(DATE), and for MASTER + STR(TIME,4) when a time is given.
std::string ScheduleKey(int repeat, const QString& employee, int ymd);

// The colour of a billing code's APPT_COLOR (0 when none or the code is not found, or its
// search failed: kept in `failures`).
int CodeApptColor(db::Cursor* code, const QString& procedure, FirstFailure& failures);
// Finds a code on tag CODE of a shared cursor (its order is put back; none: not found), for what
// is only shown (a name, a phone, a colour): a failed search shows nothing and is reported
// (damage offers the repair), or kept in `failures` to be reported once after a pass over many
// rows. A write that follows makes its own look-up (SeekKey).
bool SeekCode(db::Cursor* cursor, const QString& code);
bool SeekCode(db::Cursor* cursor, const QString& code, FirstFailure& failures);

// The list row of the current Appt row.
ApptSlot SlotFromAppt(db::Cursor& appt);
// The series entry of the current Appt row.
RepeatAppt SeriesFromAppt(db::Cursor& appt);

// The employee's single appointments of the date in MASTER order; a row without a colour
// takes its billing code's (a failed search of the codes is reported once and leaves the
// colour out). `appt` is left on the tag MASTER.
db::Result<QList<ApptSlot>> ReadDaySingles(db::Cursor& appt, db::Cursor* code,
                                           const QString& employee, int ymd);
// Every series of the employee (no cap: the buffer grows with them).
db::Result<QList<RepeatAppt>> LoadSeries(db::Cursor& appt, const QString& employee);
// EXCEPTIONS of the row with the record number, the cursor going back to its row afterwards:
// "" when the row is gone (it has no dates to leave out), the failure of the read otherwise, or
// of the way back to the cursor's row.
db::Result<QString> ReadExceptions(db::Cursor& appt, uint32_t recno);

// Deletes the current row, or marks it PILOT_STAT 2 when PILOT_ID is not 0.
db::Status DeleteOrMark(db::Cursor& row);

}  // namespace tolvenix
