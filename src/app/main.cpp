#include <QApplication>
#include <QDir>
#include <QScreen>
#include <memory>

#include "core/messages.h"
#include "core/paths.h"
#include "core/program_end.h"
#include "core/startup_rules.h"
#include "core/ui/default_form.h"
#include "core/ui/main_form.h"
#include "core/ui/message_box_presenter.h"
#include "core/ui/report_preview_form.h"
#include "core/ui/report_printer_dialogs.h"
#include "core/ui/splash_form.h"

using namespace tolvenix;

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    ui::MessageBoxPresenter presenter;
    Messages::setPresenter(&presenter);

    // A screen too small ends the program here, before anything is opened or written and
    // without any later dialog.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen && screen->geometry().width() < kMinimumScreenWidth) {
        Messages::error(kScreenTooSmallMessage);
        return 0;
    }

    // Working date, prefix, program folder, old engine files, switches, data folder.
    StartupEnvironment environment = MakeStartupEnvironment(
        app.arguments().mid(1), QCoreApplication::applicationFilePath(), QDir::currentPath());
    RemoveOlderEngineFiles(environment.ProgramDir);
    ApplyServerMarkerFiles(environment.switches, environment.DataDir);
    SetCurrentStartup(environment);
    SetDataDir(environment.DataDir);
    SetProgramDir(environment.ProgramDir);

    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(kApplicationVersion);

    // The main window (it makes the exit dialog). Until a practice can be opened there is no
    // employee table: no logon, no idle log-off, and the rights test grants every right.
    ui::TMainForm mainForm(ui::MainFormSeams{});

    // Finished reports open in a preview child window; printing asks through Qt's dialogs.
    ui::ReportPreviewWindows previews(mainForm.mdiArea());
    ReportPreviewHost::install(&previews);
    ui::QtReportPrinterDialogs printerDialogs(&mainForm);
    ReportPrinterDialogs::install(&printerDialogs);

    auto splash = std::make_unique<ui::TLogoForm>();
    splash->showNow();

    new ui::TDefaultForm(mainForm.mdiArea());

    // The practice opening releases the splash window.
    splash.reset();

    // After a successful opening: the message hook, then the logon when there are employees.
    mainForm.InstallMessageHook();
    if (ProgramEndRequested()) return 0;

    mainForm.showMaximized();
    if (ProgramEndRequested()) return 0;
    return app.exec();
}
