#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;
struct MaintenanceShell;

// Wires "&Backup Data Files" (menu, speed button, exit dialog) and "&Restore Data Files" into
// the main window, and gives the data update its backup in the mode that leaves the practice's
// tables alone. Call after the appointment book is installed and before the maintenance
// commands, which take the update's backup from `shell`.
void InstallBackupCommands(TMainForm& main, TFileForm& files, MaintenanceShell& shell);

}  // namespace tolvenix::ui
