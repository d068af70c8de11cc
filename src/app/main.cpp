#include <QApplication>
#include <QDir>
#include <QScreen>
#include <memory>

#include "app/app_setup.h"
#include "core/data/file_form.h"
#include "core/data/paths.h"
#include "core/data/startup_rules.h"
#include "core/reports/report_spool.h"
#include "core/shell/help.h"
#include "core/shell/messages.h"
#include "core/shell/program_end.h"
#include "core/ui/kit/masked_edit.h"
#include "core/ui/kit/widget_font.h"
#include "core/ui/kit/window_handlers.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/reports/report_preview_form.h"
#include "core/ui/reports/report_printer_dialogs.h"
#include "core/ui/security/logon_shell.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/help_window.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/shell/message_box_presenter.h"
#include "core/ui/shell/program_pictures.h"
#include "core/ui/shell/splash_form.h"

using namespace tolvenix;

int main(int argc, char* argv[]) {
    ui::ProgramApplication app(argc, argv);
    QApplication::setWindowIcon(ui::ProgramIcon());
    QGuiApplication::setDesktopFileName(QStringLiteral("tolvenix"));
    ui::InstallWidgetFont();
    ui::InstallMaskedEditClicks();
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
    SetCurrentStartup(MakeStartupEnvironment(
        app.arguments().mid(1), QCoreApplication::applicationFilePath(), QDir::currentPath()));
    RemoveOlderEngineFiles(ProgramDir());

    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(kApplicationVersion);

    // The data module; the main window asks it for the rights test and the employees, and the
    // logon side for the sign-on and the due task reminders.
    TFileForm fileForm;
    FileForm = &fileForm;
    ui::LogonShell logon(fileForm);
    ui::MainFormSeams seams;
    logon.fillSeams(seams);
    seams.startupFailed = [&fileForm] { return fileForm.StartupFailed; };
    seams.showHelp = [](int context) { ShowHelp(context); };

    // The main window (it makes the exit dialog), then the security window; help pages in a
    // window of their own.
    ui::TMainForm mainForm(seams);
    ui::THelpWindow help(&mainForm);
    SetHelpPresenter(&help);
    logon.attach(mainForm);
    fileForm.PracticeOpened = [&mainForm](TFileForm& files) {
        mainForm.applyPracticeSettings({QString::fromStdString(files.Firm->asString("NAME")),
                                        files.Firm->asBool("TRAP_CR"),
                                        int(files.Firm->asNumber("LOG_OFF"))});
    };

    // Maintenance runs, balance reset, Open Practice and the system date; the opening's repair
    // and data update run through them.
    ui::MaintenanceShell maintenance;
    maintenance.hasEmployees = seams.hasEmployees;
    maintenance.showLogon = [&logon] { logon.LogonAfterPracticeOpened(); };
    InstallProgramWindows(mainForm, fileForm, logon, maintenance);

    // Finished reports open in a preview child window; printing asks through Qt's dialogs.
    ui::ReportPreviewWindows previews(mainForm.mdiArea());
    ReportPreviewHost::install(&previews);
    ui::QtReportPrinterDialogs printerDialogs(&mainForm);
    ReportPrinterDialogs::install(&printerDialogs);

    auto splash = std::make_unique<ui::TLogoForm>();
    splash->showNow();

    new ui::TDefaultForm(mainForm.mdiArea());

    // The practice opening releases the splash window.
    fileForm.ReleaseSplash = [&splash] { splash.reset(); };
    fileForm.FileFormCreate(OpeningSender::Startup);
    // A start that could not open the practice (a repair that failed or was refused, files in
    // use) ends with a failure status, so whatever started the program learns it did not start.
    const int endStatus = fileForm.StartupFailed ? 1 : 0;

    // After a successful opening: the message hook, then the logon when there are employees.
    // A failed start goes straight to the main window, which ends the program when shown.
    if (!fileForm.StartupFailed) {
        RemoveLeftoverReportSpools(DataDir());
        mainForm.InstallMessageHook();
        if (logon.LogonAtStart()) mainForm.EnsureForm(4);
        if (ProgramEndRequested()) return 0;
    }

    mainForm.showMaximized();
    if (ProgramEndRequested()) return endStatus;
    const int status = app.exec();
    // However the loop ended, the windows close while the main window still stands: what they
    // hold is saved by their own close, never by their destruction.
    mainForm.closeForProgramEnd();
    return endStatus != 0 ? endStatus : status;
}
