/*
 * Fills the backup window's seams from the main window and the maintenance shell. It then
 * registers the backup and restore commands and the data update's backup, each of which opens a
 * modal TBackupForm in its own mode. The show lambda copies the seams but holds main and files by
 * reference, so both must outlive the registered handlers.
 */
#include "backup/ui/archive/backup_commands.h"

#include "backup/ui/archive/backup_form.h"
#include "core/ui/maintenance/maintenance_commands.h"
#include "core/ui/shell/main_form.h"

namespace tolvenix::ui {

void InstallBackupCommands(TMainForm& main, TFileForm& files, MaintenanceShell& shell) {
    BackupFormSeams seams;
    seams.anyFeatureWindowOpen = [&main] { return main.anyChildFormOpen(); };
    seams.logOffTimerActive = [&main] { return main.logOffTimerActive(); };
    seams.setLogOffTimerActive = [&main](bool on) { main.setLogOffTimerActive(on); };
    seams.recordActivity = [&main] { main.recordActivity(); };
    seams.suspendAppointmentBook = shell.suspendAppointmentBook;
    seams.resumeAppointmentBook = shell.resumeAppointmentBook;
    seams.signOnAfterRestore = [&shell] {
        // The sign-on comes up only when both shell callbacks are set and the practice has
        // employees.
        if (shell.hasEmployees && shell.hasEmployees() && shell.showLogon) shell.showLogon();
    };

    auto show = [&main, &files, seams](bool restore, bool tablesNotOpen) {
        TBackupForm form(files, seams, &main);
        form.setRestoreMode(restore);
        form.setTablesNotOpen(tablesNotOpen);
        form.exec();
    };
    main.setCommandHandler(Command::BackupDataFiles, [show] { show(false, false); });
    // The main window asks the right and its question first.
    main.setCommandHandler(Command::RestoreDataFiles, [show] { show(true, false); });
    // Passing tablesNotOpen as true means the update's backup neither reads nor stores the saved
    // location, and it does not close, hold or reopen the practice's tables.
    shell.backupForUpdate = [show] { show(false, true); };
}

}  // namespace tolvenix::ui
