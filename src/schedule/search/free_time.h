#pragma once

#include <QList>
#include <QString>

#include "core/data/file_form.h"
#include "schedule/appt_slot.h"
#include "schedule/day_slots.h"

namespace tolvenix {

// Whether an appointment of the status occupies its time for the free-time search: cancelled
// and missed ones leave it free, every other state (rescheduled included) does not.
bool KeepsTimeBusy(int status);

// The day as the free-time search scans it: the employee's day list with every status shown
// except the ones that leave their time free, whatever the day view's own filter.
db::Result<QList<ApptSlot>> ReadFreeSearchDay(TFileForm& files, const QString& employee, int ymd,
                                              const DaySettings& settings,
                                              const QList<RepeatAppt>& series);

// The first slot at or after `from` that starts a free block in the time window: a slot
// without a description and not within an earlier appointment. With a length above 0 the
// block runs to the next slot with a description (or to the day's last slot, which never
// starts an offer itself) and must be at least that long. -1 when the day has none.
int NextFreeSlot(const QList<ApptSlot>& rows, int from, int windowStart, int windowEnd,
                 int length);

// "Date:" of a candidate ("dddd, mmmm d, yyyy"); its "Time:" is ApptTimeString's.
QString FreeDateText(int ymd);

inline const QString kSearchFreeCaption = QStringLiteral("Search for Free Appointment");
inline const QString kOpenTimeFoundCaption = QStringLiteral("Open Time Found");

}  // namespace tolvenix
