#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "schedule/appt_slot.h"
#include "tolvenix/db/status.h"

namespace tolvenix {

// The day list never holds more rows than this (grid row 0 is the title row).
inline constexpr int kMaxDayRows = 400;

// The employee's book settings as the day uses them.
struct DaySettings {
    int slot = 15;     // minutes
    int first = 600;   // HHMM
    int last = 1800;   // HHMM
};
// Settings out of range are replaced, not reported: a slot outside 5 to 60 minutes becomes
// 15; a first time below 5, a last time above 2355 or before the first give 6:00 to 18:00.
DaySettings RepairDaySettings(int apptLen, int firstAppt, int lastAppt);

// The day's single appointments (in MASTER order) interleaved with the free grid times from
// first to last every slot minutes. A status filter above 0 turns rows of another status into
// free rows.
QList<ApptSlot> InterleaveDay(const QList<ApptSlot>& singles, const DaySettings& settings,
                              int statusFilter);

// The series' exception list by record number ("" when the row is gone), or the failure of
// its read.
using ExceptionsReader = std::function<db::Result<QString>(uint32_t recno)>;
// A row for every loaded series that falls on the date; a list that could not be read fails
// the whole day, so a date taken out of a series never shows as if it were in it.
db::Result<QList<ApptSlot>> Occurrences(const QList<RepeatAppt>& series, int ymd,
                                        const ExceptionsReader& exceptions);

// Stable sort by time, then drops the free rows that share their time with a neighbour.
void MergeSlots(QList<ApptSlot>& rows);
// Rows inside a longer appointment get the within flag (free ones its colour).
void MarkContinuations(QList<ApptSlot>& rows, int slot);

struct DayList {
    QList<ApptSlot> rows;
    bool capped = false;  // more rows were needed than the list holds; the first ones are kept
};
// The whole day list: interleave, occurrences, merge, cap, continuation marks; the failure of
// an exception list's read otherwise.
db::Result<DayList> BuildDaySlots(const QList<ApptSlot>& singles, const QList<RepeatAppt>& series, int ymd,
                      const DaySettings& settings, int statusFilter,
                      const ExceptionsReader& exceptions);

inline const QString kDayCappedNote =
    QStringLiteral("This day has more rows than the book shows; the latest ones are left out.");

}  // namespace tolvenix
