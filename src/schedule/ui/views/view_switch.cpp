/*
 * Each opener asks the seams for the window by its form number and passes it the employee, date
 * and clipboard. The week, month and group windows do their own setup in Open, while the day
 * window is filled in here.
 */
#include "schedule/ui/views/view_switch.h"

#include <QMdiArea>

#include "schedule/ui/schedule_form.h"
#include "schedule/ui/views/appt_month_form.h"
#include "schedule/ui/views/appt_week_form.h"
#include "schedule/ui/views/group_appt_form.h"

namespace tolvenix::ui {

namespace {

// Null when there is no ensureForm seam or the window it returns is not a Form.
template <typename Form>
Form* ensureForm(const ViewSeams& seams) {
    return seams.ensureForm ? qobject_cast<Form*>(seams.ensureForm(Form::FormNumber)) : nullptr;
}

}  // namespace

void OpenDayView(const ViewSeams& seams, const QString& employee, int date,
                 const ApptClipboard& clipboard) {
    auto* day = ensureForm<TScheduleForm>(seams);
    if (!day) return;
    // The day's pending data is saved before its book is pointed at another employee and date.
    day->SaveData();
    day->book().employee = employee;
    day->book().date = date;
    if (clipboard.valid) day->book().clipboard = clipboard;
    day->FormSetup();
    day->show();
    day->raise();
    if (QMdiArea* area = day->mdiArea()) area->setActiveSubWindow(day);
}

void OpenWeekView(const ViewSeams& seams, const QString& employee, int date,
                  const ApptClipboard& clipboard) {
    if (auto* week = ensureForm<TApptWeekForm>(seams)) week->Open(employee, date, clipboard);
}

void OpenMonthView(const ViewSeams& seams, const QString& employee, int date) {
    if (auto* month = ensureForm<TApptMonthForm>(seams)) month->Open(employee, date);
}

void OpenGroupView(const ViewSeams& seams, int date, const ApptClipboard& clipboard) {
    if (auto* group = ensureForm<TGroupApptForm>(seams)) group->Open(date, clipboard);
}

}  // namespace tolvenix::ui
