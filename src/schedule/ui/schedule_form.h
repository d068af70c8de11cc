#pragma once

#include <QDate>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/security/rights.h"
#include "core/ui/shell/child_form.h"
#include "schedule/appt_book.h"
#include "schedule/book_alarms.h"
#include "schedule/day_print_table.h"
#include "schedule/ui/appt_detail_form.h"
#include "schedule/ui/appt_pick_links.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPlainTextEdit;
class QStatusBar;
class QTableView;
class QToolButton;

namespace tolvenix::ui {

class CursorTableModel;
class DataSource;
class DayGridModel;
class DayGridView;
class ScheduleCalendar;
inline constexpr int kScheduleHelpContext = 17;
inline const QString kScheduleCaption = QStringLiteral("Daily Appointments & Tasks");
inline const QString kNoPatientSelectedMessage =
    QStringLiteral("No patient selected in appointment detail.");
inline const QString kDeleteTaskQuestion = QStringLiteral("Delete task?");
inline const QString kDayLockedGridText = QStringLiteral(
    "  Press F2 to add/edit appointment.   Press F3 to zoom appointment detail.");
inline const QString kApptLockedGridText = QStringLiteral("  Press F3 to add/edit appointments");
inline const QString kTaskGridText = QStringLiteral("  Press F2 to edit tasks");

// The appointment book's day view (window 4): one employee's day as a grid beside the month
// calendar and the employee's open tasks. Kept for the program's life; closing hides it.
class TScheduleForm : public TChildForm {
    Q_OBJECT

public:
    static constexpr int FormNumber = 4;

    // What the window asks of the program around it. Empty functions: not there.
    struct Seams {
        std::function<QWidget*(int)> ensureForm;        // the window factory
        std::function<QWidget*(int)> existingForm;      // a numbered window when made
        std::function<Clearance(int right)> hasClearance;  // the rights test
        std::function<void()> showMainWindow;            // an alarm brings the program up
        std::function<bool()> isActiveWindow;            // the book is the active child
        std::function<void(const QString&)> dial;        // the practice's dialer
        ApptPickLinks picks;                             // the appointment dialog's lists
        std::function<void(uint32_t taskRecord)> showTaskReminder;  // the reminder window
    };

    TScheduleForm(TFileForm& files, Seams seams, QWidget* parent = nullptr);
    ~TScheduleForm() override;

    ApptBook& book() { return m_book; }
    db::Cursor* Resource() { return m_resource.get(); }

    // False (the failure told) when the book's own employee or task cursor cannot be opened:
    // the book is then not to be shown (a shown one closes), as it would show no employee and
    // no tasks.
    bool FormSetup();
    void DrawMonth();
    void ReadAppts();
    void LoadRepeatAppts();
    void WriteAppts();
    void SaveData();
    void SetEmployee();
    void LoadAlarms();
    void CheckAlarms();
    void Timer1Timer();
    void PrintSchedule();
    // Maintenance, backup and Open Practice: the timer stops and the window's own cursors close;
    // the resume opens again what was open and starts the timer.
    bool SuspendForMaintenance();
    void ResumeAfterMaintenance();

    // The actions of the buttons, menus and pop-ups.
    void EditAppointment(int pendingStatus = 0);
    void InsertAppointment();
    void DeleteAppointment();
    void CutAppointment();
    void CopyAppointment();
    void PasteAppointment();
    void ChooseStatus(int status);
    void GoToPatient();
    // "List all employees [F5]": the employees kept in the book; the chosen one is shown and
    // its due task reminders are shown.
    void ListEmployees();
    // Return handlers of the record windows opened from the appointment dialog's pick lists:
    // the book moves to the remembered appointment and reopens the dialog with the code
    // delivered into EditCallBackCode.
    void PatientCallback();
    void CodeCallback();
    void LocationCallback();
    QLineEdit* EditCallBackCode() const { return m_callBackCode; }
    // The appointment dialog as any view of the book opens it: its pick lists and rights, with
    // New/Edit returns reopening it here on the appointment's day and employee.
    void LendApptLinks(TApptDetailForm& dialog);
    // After the dialog closed with its Billing result: a billing window for the saved patient.
    void OpenApptBilling(const TApptDetailForm& dialog);
    // Dials the current appointment's patient's telephone field (PHONE, PHONE_HOME, PHONE_CELL).
    void DialClient(const char* phoneField);
    void ShowDate(const QDate& date);
    void ShowToday();
    void MoveMonths(int months);
    void MoveYears(int years);
    void GoToDate();
    void ScheduleOptions();
    // The text search (windows 20 and 21) and the free-time search (windows 93 and 94).
    void SearchAppointments();
    void FreeAppointmentSearch();
    void TaskCompleted();
    void DeleteTask();
    void CutTask();
    void PasteTask();
    // The task detail dialog (window 63) on the pane's task, or a new one when it has none.
    void EditTaskDetail();

    int currentRow() const;
    void setCurrentRow(int row);
    DayGridView* grid() const { return m_grid; }
    DayGridModel* gridModel() const { return m_model; }
    ScheduleCalendar* calendar() const { return m_calendar; }
    QStatusBar* statusBar() const { return m_status; }
    DayGridView* taskGrid() const { return m_taskGrid; }
    QPlainTextEdit* notesMemo() const { return m_memo; }
    QLineEdit* employeeName() const { return m_employeeName; }
    QComboBox* statusFilter() const { return m_statusFilter; }
    QMenuBar* menuBar() const { return m_menuBar; }
    QToolButton* button(const QString& hint) const;
    const QList<AlarmEntry>& alarms() const { return m_alarms; }
    bool timerActive() const { return m_timer.isActive(); }
    void setTimerActive(bool on);
    const DayPrintTable& printTable() const { return m_print; }
    QDate creationDate() const { return m_creationDate; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void editAppointment(int pendingStatus, std::optional<TApptDetailForm::ReturnedCode> returned,
                         uint32_t recno);
    TCallBack armReturn(ApptPick pick, uint32_t apptRecNo);
    void returnFromPick(ApptPick pick);
    void showEmployee(const QString& employee);
    void buildWindow();
    void buildMenus();
    QMenu* buildGridPopup();
    QWidget* ensure(int number);
    // The book's own cursors; false, the failure told and the cursor left closed, when one
    // cannot be opened and ordered.
    bool openResource(const QString& employee);
    // A hidden book holds no table (the runs and backup take them exclusively); the set-up
    // opens them again.
    void releaseTables();
    void focusMoved(QWidget* old, QWidget* now);
    bool openTasks();
    void setTaskRange();
    // The task pane's own keys (Insert, F2 or typing on an empty pane) and its status text.
    bool taskKey(QEvent* event);
    // Posts the pane's pending edit; false (after the message) when refused.
    bool postTask();
    db::Status taskBeforePost(db::Cursor& task);
    // A task left without a description: a new one is dropped, one on file deleted.
    void dropBlankTask();
    void updateMemo();
    void setGridStatusText();
    // The status line for the control that has the focus: the day grid's text, the task pane's,
    // else the read-only note alone.
    void showStatusText();
    void refreshAll();
    void layoutColumns();
    QDate shownDate() const;

    TFileForm& m_files;
    Seams m_seams;
    ApptBook m_book;
    std::unique_ptr<db::Cursor> m_resource;
    bool m_resourceSuspended = false;  // open when maintenance began
    std::unique_ptr<db::Cursor> m_tasks;
    DataSource* m_taskSource = nullptr;
    CursorTableModel* m_taskModel = nullptr;
    DayPrintTable m_print;
    QList<AlarmEntry> m_alarms;
    QDate m_creationDate;
    QDate m_markDate;
    QTimer m_timer;
    std::unique_ptr<QWidget> m_ownDetail;  // when no factory makes window 1
    // The pick lists' return target: the hidden code edit and the appointment it is for.
    QLineEdit* m_callBackCode = nullptr;
    DataSource* m_callBackSource = nullptr;
    uint32_t m_returnRecNo = 0;

    QWidget* m_body = nullptr;
    QMenuBar* m_menuBar = nullptr;
    QLineEdit* m_employeeName = nullptr;
    QComboBox* m_statusFilter = nullptr;
    DayGridView* m_grid = nullptr;
    DayGridModel* m_model = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QLabel* m_cappedNote = nullptr;
    QLineEdit* m_monthName = nullptr;
    QLineEdit* m_yearText = nullptr;
    ScheduleCalendar* m_calendar = nullptr;
    DayGridView* m_taskGrid = nullptr;
    QStatusBar* m_status = nullptr;
    QList<QToolButton*> m_buttons;
    QMetaObject::Connection m_focusWatch;
    bool m_dropBlankTask = false;
};

}  // namespace tolvenix::ui
