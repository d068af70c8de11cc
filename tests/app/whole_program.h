#pragma once

// The whole program on a sample practice: the main window with every window installed as at
// start, on a practice the sample tool writes into the test's folder.

#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QProcess>
#include <QTimer>
#include <functional>
#include <set>

#include "app/app_setup.h"
#include "tolvenix/db/table.h"
#include "core/accessibility_switch.h"
#include "core/file_form_test_util.h"
#include "core/test_app.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/main_menu.h"

namespace tolvenix::test {

class WholeProgram : public PracticeTest {
protected:
    void SetUp() override {
        PracticeTest::SetUp();
        EnsureTestApplication();
        QProcess tool;
        tool.start(QStringLiteral(TOLVENIX_BINARY_DIR "/make-sample-practice"),
                   {m_data.path(), QStringLiteral("DEMO"), QStringLiteral("40"), QStringLiteral("3")});
        ASSERT_TRUE(tool.waitForFinished(120000) && tool.exitCode() == 0)
            << tool.readAllStandardError().toStdString();
        SetDataPrefix(QStringLiteral("DEMO"));
    }

    // The tables of the practice that a process of its own cannot take exclusively, by name.
    std::string heldTables() const {
        QStringList held;
        for (const QString& name : dataFiles()) {
            if (!name.endsWith(QStringLiteral(".dbf"), Qt::CaseInsensitive)) continue;
            if (!db::Table::open(dataFile(name).toStdString(), db::AccessMode::Exclusive).ok())
                held << name;
        }
        return held.join(QStringLiteral(", ")).toStdString();
    }
};

// Items that end the session, switch or change the practice, or run a maintenance run of their
// own (Pack Data runs last, as the check).
inline const std::set<ui::Command> kMenuItemsNotOpened = {
    ui::Command::OpenPractice,   ui::Command::LogOff,         ui::Command::Exit,
    ui::Command::Cut,            ui::Command::Copy,           ui::Command::Paste,
    ui::Command::BackupDataFiles, ui::Command::RestoreDataFiles, ui::Command::RebuildIndexes,
    ui::Command::RebuildData,    ui::Command::PackData,       ui::Command::ResetBalances,
    ui::Command::AddNewForms,    ui::Command::AddNewCdtCodes,
};

// The accessibility bridge switched on as a screen reader has it: Qt builds the accessible
// interface of every window and sends every change, and the reader reads the name and state
// of each as it comes. Returns the count of changes read.
inline const int& SwitchOnAccessibility() {
    static int read = 0;
    qputenv("QT_ACCESSIBILITY", "1");
    QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::ObjectDestroyed) return;
        ++read;
        if (QAccessibleInterface* shown = event->accessibleInterface(); shown && shown->isValid()) {
            (void)shown->text(QAccessible::Name);
            (void)shown->state();
            if (QAccessibleInterface* focus = shown->focusChild()) (void)focus->text(QAccessible::Name);
        }
    });
    // The offscreen platform has no bridge to switch it on; where the switch cannot be reached
    // the count stays 0, which the tests that read it take for a failure.
    if (!QAccessible::isActive()) (void)SetAccessibilityActive(true);
    return read;
}

// Rejects every modal window that comes up while it lives: the menu's dialogs are opened and
// left with Cancel (or Escape), as a user who only looks. `spare` is left alone. A dialog shown
// without blocking (open()) may still be up when the caller's scope ends, before the timer came
// round: the end dismisses what is left, so no dialog outlives its step and blocks the next.
class ModalDismisser {
public:
    explicit ModalDismisser(std::function<bool(QWidget*)> spare = {}) : m_spare(std::move(spare)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { dismissOne(); });
        m_timer.start();
    }
    ~ModalDismisser() {
        m_timer.stop();
        // Leaving one dialog may bring up another (a question): a few rounds.
        for (int round = 0; round < 10 && dismissOne(); ++round) QApplication::processEvents();
    }

private:
    // Leaves the popup menu and the modal window that are up; false when nothing was.
    bool dismissOne() {
        // A popup menu (a window's own menu of choices) is left too.
        QWidget* popup = QApplication::activePopupWidget();
        if (popup) popup->close();
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || (m_spare && m_spare(modal))) return popup != nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) {
            dialog->reject();
            // A dialog whose Cancel posts, and refuses, is left all the same.
            if (dialog->isVisible()) dialog->done(QDialog::Rejected);
        } else {
            modal->close();
        }
        return true;
    }

    std::function<bool(QWidget*)> m_spare;
    QTimer m_timer;
};

// The data module, the logon side and the main window, installed and opened as the program's
// start does (without its sign-on).
struct RunningProgram {
    TFileForm files;
    ui::LogonShell logon{files};
    ui::MainFormSeams seams;
    std::unique_ptr<ui::TMainForm> main;
    ui::MaintenanceShell maintenance;

    RunningProgram() {
        logon.fillSeams(seams);
        seams.startupFailed = [this] { return files.StartupFailed; };
        main = std::make_unique<ui::TMainForm>(seams);
        logon.attach(*main);
        InstallProgramWindows(*main, files, logon, maintenance);
        files.FileFormCreate(OpeningSender::Startup);
    }
};

}  // namespace tolvenix::test
