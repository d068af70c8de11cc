/*
 * Wires the appointment book into the main window. InstallAppointmentBook registers a creator with
 * the window factory for each schedule, search and task window, sets the Tasks and Appointment
 * Book command handlers, and gives the maintenance shell closures that pause and resume the day
 * view. The day view and the week, month, group and task windows are added to the MDI area and
 * hidden on creation, so they appear only when something shows them. The other forms are created
 * with the main window as parent. Every closure captures main and files by reference, so both must
 * outlive the factory and the links.
 */
#include "schedule/ui/schedule_install.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include "core/data/engine_failure.h"
#include "core/data/file_form.h"
#include "core/security/practice_clearance.h"
#include "core/security/session.h"
#include "core/shell/messages.h"
#include "core/shell/schedule_employee.h"
#include "core/text/date_helpers.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/window_links.h"
#include "patients/ui/dialing/dial_form.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_paste_form.h"
#include "schedule/ui/appt_pick_links.h"
#include "schedule/ui/appt_repeat_form.h"
#include "schedule/ui/goto_date_form.h"
#include "schedule/ui/resource_form.h"
#include "schedule/ui/day_grid_model.h"
#include "schedule/ui/schedule_form.h"
#include "schedule/ui/search/appt_book_form.h"
#include "schedule/ui/search/appt_search_form.h"
#include "schedule/ui/search/appt_search_pause_form.h"
#include "schedule/ui/search/search_free_appt_form.h"
#include "schedule/ui/tasks/task_detail_form.h"
#include "schedule/ui/tasks/task_form.h"
#include "schedule/ui/tasks/task_remind_form.h"
#include "schedule/ui/views/appt_month_form.h"
#include "schedule/ui/views/appt_week_form.h"
#include "schedule/ui/views/group_appt_form.h"

namespace tolvenix::ui {

void InstallAppointmentBook(TMainForm& main, TFileForm& files, MaintenanceShell& maintenance) {
    // The shell's links are set here as well, so this one install call is enough for other
    // subsystems to reach the book.
    LinkAppointmentBook();
    maintenance.suspendAppointmentBook = [&main] {
        // The day view is only looked up, never created, so with no day view this reports false;
        // otherwise it reports whatever SuspendForMaintenance returns.
        auto* book = qobject_cast<TScheduleForm*>(main.factory().form(TScheduleForm::FormNumber));
        return book && book->SuspendForMaintenance();
    };
    maintenance.resumeAppointmentBook = [&main] {
        // With no day view, resuming does nothing.
        auto* book = qobject_cast<TScheduleForm*>(main.factory().form(TScheduleForm::FormNumber));
        if (book) book->ResumeAfterMaintenance();
    };
    WindowFactory& factory = main.factory();
    // The day view gets seams, which are closures over main and files, instead of the main window
    // itself; each seam runs only when the form calls it.
    factory.setCreator(TScheduleForm::FormNumber, [&main, &files]() -> QWidget* {
        TScheduleForm::Seams seams;
        seams.ensureForm = [&main](int n) { return main.EnsureForm(n); };
        seams.existingForm = [&main](int n) { return main.factory().form(n); };
        seams.hasClearance = [&files](int right) {
            return PracticeHasPasswordClearance(files, uint16_t(right));
        };
        seams.showMainWindow = [&main] { BringUpMainWindow(main); };
        seams.isActiveWindow = [&main] {
            // The day view counts as active only when the MDI area's active subwindow is named
            // ScheduleForm and is visible; no active subwindow gives false.
            QMdiSubWindow* active = main.mdiArea()->activeSubWindow();
            return active && active->objectName() == QLatin1String("ScheduleForm") &&
                   active->isVisible();
        };
        seams.dial = [](const QString& number) { DialNumber(number); };
        seams.picks = MakeApptPickLinks(main, files);
        seams.showTaskReminder = TaskReminderShower(main, files);
        auto* form = new TScheduleForm(files, seams);
        // Added to the MDI area and then hidden, so creating the day view through the factory does
        // not show it; OpenAppointmentBook shows it after its setup.
        main.mdiArea()->addSubWindow(form);
        form->hide();
        return form;
    });
    factory.setCreator(TApptDetailForm::FormNumber,
                       [&main, &files] { return new TApptDetailForm(files, &main); });
    factory.setCreator(TApptRepeatForm::FormNumber, [&main] { return new TApptRepeatForm(&main); });
    factory.setCreator(TResourceForm::FormNumber, [&main] { return new TResourceForm(&main); });
    factory.setCreator(TGotoDateForm::FormNumber, [&main] { return new TGotoDateForm(&main); });
    factory.setCreator(TApptPasteForm::FormNumber, [&main]() -> QWidget* {
        // The paste window needs the day view, so its creator ensures that first; if the cast
        // fails, book is null and the paste action does nothing.
        auto* book = qobject_cast<TScheduleForm*>(main.EnsureForm(TScheduleForm::FormNumber));
        return new TApptPasteForm([book] { if (book) book->PasteAppointment(); }, book, &main);
    });
    // Shared by the week, month and group views: the first closure opens a window by number, and
    // the second tells whether a widget is visible and is the MDI area's active subwindow.
    const ViewSeams views{[&main](int n) { return main.EnsureForm(n); }, [&main](QWidget* w) {
                              return w->isVisible() && main.mdiArea()->activeSubWindow() == w;
                          }};
    auto addView = [&main](QWidget* form) {
        main.mdiArea()->addSubWindow(form);
        form->hide();
        return form;
    };
    // views and addView are locals, so they are captured by value to keep the creators working
    // after this function returns.
    factory.setCreator(TApptWeekForm::FormNumber, [&files, views, addView]() -> QWidget* {
        return addView(new TApptWeekForm(files, views));
    });
    factory.setCreator(TApptMonthForm::FormNumber, [&files, views, addView]() -> QWidget* {
        return addView(new TApptMonthForm(files, views));
    });
    factory.setCreator(TGroupApptForm::FormNumber, [&files, views, addView]() -> QWidget* {
        return addView(new TGroupApptForm(files, views));
    });
    factory.setCreator(TApptSearchForm::FormNumber, [&main] { return new TApptSearchForm(&main); });
    factory.setCreator(TApptSearchPauseForm::FormNumber,
                       [&main] { return new TApptSearchPauseForm(&main); });
    factory.setCreator(TSearchFreeApptForm::FormNumber,
                       [&main, &files] {
                           // The free-time search gets the files through its Files member, not its
                           // constructor; its showEvent enables the patient list only when Files
                           // is set.
                           auto* form = new TSearchFreeApptForm(&main);
                           form->Files = &files;
                           return form;
                       });
    factory.setCreator(TApptBookForm::FormNumber, [&main] { return new TApptBookForm(&main); });
    factory.setCreator(TTaskDetailForm::FormNumber,
                       [&main, &files] { return new TTaskDetailForm(files, &main); });
    factory.setCreator(TTaskRemindForm::FormNumber, [&main] { return new TTaskRemindForm(&main); });
    factory.setCreator(TTaskForm::FormNumber, [&main, &files, addView]() -> QWidget* {
        return addView(new TTaskForm(files, [&main](int n) { return main.EnsureForm(n); }));
    });
    main.setCommandHandler(Command::ListTasks, [&main] {
        // Tasks ensures the task list, runs its setup and makes it the active subwindow; if the
        // cast fails, nothing happens.
        if (auto* tasks = qobject_cast<TTaskForm*>(main.EnsureForm(TTaskForm::FormNumber))) {
            tasks->FormSetup();
            main.mdiArea()->setActiveSubWindow(tasks);
        }
    });
    // Appointment Book opens the day view on today through OpenAppointmentBook.
    main.setCommandHandler(Command::Appointments, [&main, &files] { OpenAppointmentBook(main, files); });
}

void BringUpMainWindow(QWidget& main) {
    // Only the minimised flag is cleared, so a maximised window comes back maximised, and
    // WindowActive is added in the same state change.
    if (main.isMinimized())
        main.setWindowState((main.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    main.show();
    main.raise();
    main.activateWindow();
}

std::function<void(uint32_t)> TaskReminderShower(TMainForm& main, TFileForm& files) {
    return [&main, &files](uint32_t taskRecord) {
        // The returned closure keeps main and files by reference, and it opens the reminder
        // through main.EnsureForm each time a task is due.
        ShowTaskReminder(files, [&main](int n) { return main.EnsureForm(n); }, taskRecord, &main);
    };
}

void OpenAppointmentBook(TMainForm& main, TFileForm& files) {
    auto* book = qobject_cast<TScheduleForm*>(main.EnsureForm(TScheduleForm::FormNumber));
    // Nothing happens without a day view or an open employee file.
    if (!book || !files.Employee) return;
    const auto employee = ScheduleEmployee(*files.Employee, DefaultProvider());
    // A lookup failure is reported and stops here. A successful but empty answer means no employee
    // is scheduled, and that case gets its own message.
    if (ReportFailure(employee)) return;
    if (!*employee) {
        Messages::error(QString::fromLatin1(kNoScheduledEmployeeMessage));
        return;
    }
    // SaveData runs while the book still holds the day being left, before its employee and date
    // are replaced.
    book->SaveData();
    book->book().employee = **employee;
    // The date is stored in the book's ymd form, taken from BookToday.
    book->book().date = DateToYmd(BookToday());
    // A book without its own tables (told) is not shown as an empty one.
    if (!book->FormSetup()) return;
    book->show();
    book->raise();
    main.mdiArea()->setActiveSubWindow(book);
    // The form is shown, raised and made active before the grid takes focus, so keys go straight
    // to the day's rows.
    book->grid()->setFocus();
}

void LinkAppointmentBook() {
    WindowLinks& links = windowLinks();
    // newAppointment fills the book from the patient's code and name parts, opens it on today, and
    // returns the paste window; it returns null only when the day view cannot be had.
    links.newAppointment = [](WindowFactory& factory, TFileForm& files, const QString& patient,
                              const QString& first, const QString& middle,
                              const QString& last) -> QWidget* {
        auto* book = qobject_cast<TScheduleForm*>(factory.EnsureForm(TScheduleForm::FormNumber));
        if (!book) return nullptr;
        book->book().FillFromPatient(patient, first, middle, last);
        // With no main window the book is filled but not opened, and the paste window is still
        // returned.
        if (TMainForm* main = MainForm()) OpenAppointmentBook(*main, files);
        return factory.EnsureForm(TApptPasteForm::FormNumber);
    };
    links.zoomAppointment = [](WindowFactory& factory, uint32_t record, const QDate& day,
                               const QString& employee) {
        auto* book = qobject_cast<TScheduleForm*>(factory.EnsureForm(TScheduleForm::FormNumber));
        if (!book) return false;
        book->SaveData();
        book->book().date = DateToYmd(day);
        book->book().employee = employee;
        if (!book->FormSetup()) return false;
        // Every row of the day is searched for the appointment, however long the day.
        for (int slot = 0; slot < book->book().rowCount(); ++slot)
            if (book->book().rows()[slot].recno == record) {
                // The loop stops at the first match; with no match, the current row stays where
                // FormSetup left it.
                book->setCurrentRow(slot);
                break;
            }
        book->show();
        book->raise();
        // Activation is skipped when the form has no MDI area.
        if (book->mdiArea()) book->mdiArea()->setActiveSubWindow(book);
        return true;
    };
}

}  // namespace tolvenix::ui
