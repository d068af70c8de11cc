#pragma once

#include <QMainWindow>
#include <QMap>
#include <QTimer>
#include <functional>

#include "core/maintenance/maintenance_texts.h"
#include "core/security/idle_log_off.h"
#include "core/security/rights.h"
#include "core/ui/shell/edit_command_state.h"
#include "core/ui/shell/main_menu.h"
#include "core/ui/shell/window_factory.h"

class QAction;
class QMenu;
class QMdiArea;
class QToolButton;

namespace tolvenix::ui {

class AppMessageHook;
class TExitForm;

inline const QString kMainCaption = QStringLiteral("Tolvenix Dental Practice Management");
inline const QString kCloseAllFormsMessage = MaintenanceText::kCloseAllForms;
inline const QString kNoEmployeesForPasswordsMessage =
    QStringLiteral("You must first set up at least one employee before accessing passwords.");
inline const QString kNoEmployeesForSchedulerMessage =
    QStringLiteral("You must first set up at least one employee before accessing the scheduler.");
inline const QString kRestoreQuestion = QStringLiteral(
    "Are you sure that you wish to restore from a backup of your Tolvenix data files?");
inline const QString kAddFormsQuestion =
    QStringLiteral("Add new forms from the Tolvenix forms database?");
inline const QString kFormsAddedMessage =
    QStringLiteral("Your custom forms database has been updated.");
inline const QString kAddCodesQuestion =
    QStringLiteral("Add new CDT codes from the ADA codes database?");
inline const QString kCodesAddedMessage =
    QStringLiteral("Your billing codes file has been updated.");
// What a merge that changed nothing says instead of the two above.
inline const QString kNoFormsMasterMessage = QStringLiteral(
    "No forms were added: the Tolvenix forms database (Forms1.dbf) is not installed with the "
    "program.");
inline const QString kNoNewFormsMessage = QStringLiteral(
    "No forms were added: your custom forms database already holds every form of the Tolvenix "
    "forms database.");
inline const QString kNoCodesMasterMessage = QStringLiteral(
    "No codes were added: no ADA codes database (Codes.dbf) is installed with the program. "
    "Enter your procedure codes under Lists > Billing Codes.");
inline const QString kNoNewCodesMessage = QStringLiteral(
    "No codes were added: your billing codes file already holds every code of the ADA codes "
    "database.");

// What the main window asks of the open practice and of the logon. The data module and the
// logon windows fill these in; an empty function means the piece is not there.
struct MainFormSeams {
    std::function<Clearance(int right)> hasPasswordClearance;  // the rights test
    std::function<bool()> hasEmployees;                   // the Employee table has rows
    std::function<bool()> startupFailed;                  // the practice could not be opened
    std::function<void()> signOn;                         // the sign-on window, shown modally
    std::function<void(int context)> showHelp;            // the help file at a context
    std::function<void()> checkTaskReminders;             // due task reminders at first show
};

// The practice settings the main window follows (from `Firm`).
struct PracticeShellSettings {
    QString practiceName;    // NAME
    bool trapEnter = false;  // TRAP_CR, "Use Enter Key for Next Field"
    int logOffMinutes = 0;   // LOG_OFF; 0 or less never logs off
};

// The multiple-document frame: menu, speed-button bar, numbered windows, message hook, idle
// log-off and the exit question.
class TMainForm : public QMainWindow {
    Q_OBJECT

public:
    explicit TMainForm(MainFormSeams seams, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Every menu item and speed button of a command runs it. An item without an action is
    // disabled: its window is not there yet.
    void setCommandHandler(Command command, std::function<void()> handler);
    void runCommand(Command command);
    QAction* menuAction(Command command) const;
    QToolButton* speedButton(const QString& hint) const;

    QWidget* EnsureForm(int number) { return m_factory.EnsureForm(number); }
    WindowFactory& factory() { return m_factory; }

    // The caption, TrapEnter and the idle limit, after the practice opens or its record is saved.
    void applyPracticeSettings(const PracticeShellSettings& settings);

    // Installs the application-wide message hook (only after a successful start).
    void InstallMessageHook();

    // The idle log-off: a one-second tick. Maintenance and backup runs switch the timer off
    // while they run and then record activity.
    void LogOffTimerTimer();
    bool logOffTimerActive() const { return m_logOffTimer.isActive(); }
    void setLogOffTimerActive(bool on);
    void recordActivity() { m_idle.recordActivity(); }

    bool anyChildFormOpen() const;

    // The program's end without the exit question (a failed sign-on, a practice that could not
    // be opened, the end of main): every child window is closed as its own close does while
    // this window still stands, each knowing that the program ends (an open bill leaves out a
    // line its rules refuse). A window that still refuses is left to go with the program.
    void closeForProgramEnd();

    QMdiArea* mdiArea() const { return m_mdiArea; }
    QWidget* speedBar() const { return m_panel1; }
    QWidget* clientArea() const { return centralWidget(); }
    TExitForm* exitForm() const { return m_exitForm; }

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenu();
    void buildSpeedBar();
    void updateEnabled(Command command);
    // A submenu is disabled while all its items are.
    void updateSubmenus();
    void followFocus(QWidget* now);
    // The active child window's own keys win: a main item whose key one of the child's
    // actions holds gives it up while that child is active (nullptr: every item has its own).
    void yieldKeysTo(QWidget* child);
    // Whether the clipboard holds text, read again only when it changes.
    void readClipboard();
    void updateEditCommands();
    void clipboardAction(const char* slot);
    void showAbout();
    void logOff();
    bool maintenanceGuard(Command command);
    // Closes every child window as its own close does; false when one stays open.
    bool closeChildForms();
    void closeOpenChildForms();
    // Closes the windows of their own (not child windows); false when one stays open.
    bool closeOwnWindows();
    // The end road of a request made while the loop runs: once the asking handler is done, the
    // modal windows are left, the child windows closed, and then the loop ends.
    void endProgram();

    MainFormSeams m_seams;
    WindowFactory m_factory;
    IdleLogOff m_idle;
    QTimer m_logOffTimer;
    bool m_shown = false;
    bool m_endQueued = false;
    QMdiArea* m_mdiArea = nullptr;
    QWidget* m_panel1 = nullptr;
    TExitForm* m_exitForm = nullptr;
    AppMessageHook* m_hook = nullptr;
    QMap<Command, std::function<void()>> m_handlers;
    QMap<Command, QAction*> m_actions;
    QMap<Command, QKeySequence> m_keys;  // each item's own key
    bool m_keysPending = false;
    QList<QPair<Command, QToolButton*>> m_buttons;
    QList<QMenu*> m_submenus;  // below the bar, in menu order
    EditCommands m_editState;
    bool m_clipboardHasText = false;
    QList<QMetaObject::Connection> m_focusConnections;
};

// The main window, nullptr before it is made.
TMainForm* MainForm();

}  // namespace tolvenix::ui
