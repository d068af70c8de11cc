#include <QApplication>
#include <QDir>
#include <QScreen>
#include <memory>

#include "core/file_form.h"
#include "core/messages.h"
#include "core/paths.h"
#include "core/practice_clearance.h"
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
    SetCurrentStartup(MakeStartupEnvironment(
        app.arguments().mid(1), QCoreApplication::applicationFilePath(), QDir::currentPath()));
    RemoveOlderEngineFiles(ProgramDir());

    QApplication::setApplicationName(kApplicationTitle);
    QApplication::setApplicationVersion(kApplicationVersion);

    // The data module; the main window asks it for the rights test and the employees. The
    // rights test reads the employee through a cursor of its own.
    TFileForm fileForm;
    FileForm = &fileForm;
    ui::MainFormSeams seams;
    seams.hasPasswordClearance = [&fileForm](int right) {
        return PracticeHasPasswordClearance(fileForm, uint16_t(right));
    };
    seams.hasEmployees = [&fileForm] { return PracticeHasEmployees(fileForm); };
    seams.startupFailed = [&fileForm] { return fileForm.StartupFailed; };

    // The main window (it makes the exit dialog).
    ui::TMainForm mainForm(seams);
    fileForm.PracticeOpened = [&mainForm](TFileForm& files) {
        mainForm.applyPracticeSettings({QString::fromStdString(files.Firm->asString("NAME")),
                                        files.Firm->asBool("TRAP_CR"),
                                        int(files.Firm->asNumber("LOG_OFF"))});
    };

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

    // After a successful opening: the message hook, then the logon when there are employees.
    // A failed start goes straight to the main window, which ends the program when shown.
    if (!fileForm.StartupFailed) {
        mainForm.InstallMessageHook();
        if (ProgramEndRequested()) return 0;
    }

    mainForm.showMaximized();
    if (ProgramEndRequested()) return 0;
    return app.exec();
}
