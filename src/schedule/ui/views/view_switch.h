#pragma once

#include <QString>

#include "schedule/appt_slot.h"
#include "schedule/ui/views/appt_view_form.h"

namespace tolvenix::ui {

// The hand-overs between the day, week, month and group views: each makes sure of the
// window, gives it the employee, date and (when valid) the copied appointment, sets it up and
// brings it to the front. Nothing happens when the window cannot be made.
void OpenDayView(const ViewSeams& seams, const QString& employee, int date,
                 const ApptClipboard& clipboard = {});
void OpenWeekView(const ViewSeams& seams, const QString& employee, int date,
                  const ApptClipboard& clipboard = {});
void OpenMonthView(const ViewSeams& seams, const QString& employee, int date);
void OpenGroupView(const ViewSeams& seams, int date, const ApptClipboard& clipboard = {});

}  // namespace tolvenix::ui
