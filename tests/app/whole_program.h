#pragma once

// The whole program on a sample practice: the main window with every window installed as at
// start, on a practice the sample tool writes into the test's folder.

#include <gtest/gtest.h>

#include <QProcess>

#include "app/app_setup.h"
#include "core/file_form_test_util.h"
#include "core/test_app.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/main_form.h"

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
