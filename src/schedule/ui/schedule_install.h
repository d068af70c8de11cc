#pragma once

#include <cstdint>
#include <functional>

namespace tolvenix {
class TFileForm;
}

class QWidget;

namespace tolvenix::ui {

class TMainForm;
struct MaintenanceShell;

// Gives the window factory the appointment book's windows (4 day view, 1 appointment detail,
// 37 repeat, 18 schedule options, 19 go-to date, 88 paste, 62 week, 61 group, 55 month,
// 20 and 21 text search, 93 and 94 free-time search, 17 task list, 63 task detail, 66 task
// reminder), the main window's Appointment Book and Tasks items and speed buttons their
// action, and the maintenance runs the book's pause and resume. Call before the maintenance
// commands are installed.
void InstallAppointmentBook(TMainForm& main, TFileForm& files, MaintenanceShell& maintenance);

// Gives the other subsystems' windows the book through the shell's links: a new appointment of
// a patient (the paste window) and the day of an appointment (the patient window's
// appointments page). The installation above does this too.
void LinkAppointmentBook();

// An alarm brings the program to the front: a minimised window is restored to the state it had
// (a maximised one stays maximised), and the window is raised and activated.
void BringUpMainWindow(QWidget& main);

// What the sign-on calls for each due task reminder: the reminder window (66) on the task.
std::function<void(uint32_t taskRecord)> TaskReminderShower(TMainForm& main, TFileForm& files);

// The main window's Appointment Book action: the day view on today for the default provider,
// or the first employee marked for the book.
void OpenAppointmentBook(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
