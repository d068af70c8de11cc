/*
 * Registers with the main window how the practice window (30) and the spelling window are made,
 * and what the Practice Information and SQL Queries commands do. The practice window gets hooks
 * that, after a save, push the practice settings into the main window or release numbered windows.
 * A Qt file-dialog provider is installed only when no provider exists yet.
 */
#include "core/ui/practice/practice_commands.h"

#include <QMdiArea>
#include <memory>

#include "core/data/file_form.h"
#include "core/practice/practice_settings.h"
#include "core/ui/kit/qt_file_dialogs.h"
#include "core/ui/practice/practice_form.h"
#include "core/ui/shell/main_form.h"
#include "core/ui/spelling/spelling_form.h"
#include "core/ui/sql/sql_form.h"

namespace tolvenix::ui {
namespace {

// Copies the name, TRAP_CR and LOG_OFF from the shared Firm cursor into the main window. LOG_OFF
// passes through LogOffSeconds and is divided by 60 with integer division, so 150 seconds gives 2
// minutes. Does nothing while Firm is not open.
void ApplySavedPractice(TMainForm& main, TFileForm& files) {
    if (!files.Firm) return;
    db::Cursor& firm = *files.Firm;
    const int logOffMinutes = PracticeSettings::LogOffSeconds(firm.asNumber("LOG_OFF")) / 60;
    main.applyPracticeSettings(
        {QString::fromStdString(firm.asString("NAME")), firm.asBool("TRAP_CR"), logOffMinutes});
}

}  // namespace

void ReleaseNumberedWindow(TMainForm& main, int number) {
    QWidget* window = main.factory().form(number);
    if (!window) return;
    // close() goes through the window's closeEvent, which may ignore it. The practice window does
    // so when a pending post fails. A window still visible afterwards is kept.
    if (window->isVisible()) {
        window->close();
        if (window->isVisible()) return;
    }
    delete window;
}

void InstallPracticeCommands(TMainForm& main, TFileForm& files) {
    if (!FileDialogs::instance()) {
        // The static owns the provider after this function returns. It is assigned only while no
        // provider is installed.
        static std::unique_ptr<QtFileDialogs> dialogs;
        dialogs = std::make_unique<QtFileDialogs>(&main);
        FileDialogs::install(dialogs.get());
    }
    // Both creators capture main and files by reference, so these objects must outlive the factory
    // and every window it makes.
    main.factory().setCreator(TPracticeForm::FormNumber, [&main, &files] {
        PracticeFormHooks hooks;
        hooks.practiceSaved = [&main, &files] { ApplySavedPractice(main, files); };
        hooks.releaseWindow = [&main](int number) { ReleaseNumberedWindow(main, number); };
        auto* form = new TPracticeForm(files, std::move(hooks));
        main.mdiArea()->addSubWindow(form);
        return form;
    });
    main.factory().setCreator(TSpellingForm::FormNumber,
                              [&main] { return new TSpellingForm(nullptr, &main); });

    main.setCommandHandler(Command::PracticeInformation, [&main] {
        // qobject_cast gives null when EnsureForm returns nothing or another class, and FormSetup
        // is then skipped.
        if (auto* form = qobject_cast<TPracticeForm*>(main.EnsureForm(TPracticeForm::FormNumber))) {
            form->FormSetup();
        }
    });
    // Each command makes a new SQL window and adds it to the MDI area, which reparents it. It is
    // not registered with the factory, so these windows are never looked up by number.
    main.setCommandHandler(Command::SqlQueries, [&main, &files] {
        auto* form = new TSQLForm(files);
        main.mdiArea()->addSubWindow(form);
        form->FormSetup();
        form->show();
    });
}

}  // namespace tolvenix::ui
