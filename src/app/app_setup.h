#pragma once

namespace tolvenix {
class TFileForm;
namespace ui {
class LogonShell;
class TMainForm;
struct MaintenanceShell;
}  // namespace ui

// Fills the main window's links and the seams through which one subsystem's windows open
// another's: every menu item's window, the maintenance runs, the balance reset's question.
// The program calls it once at start; tests call it to drive the whole program.
void InstallProgramWindows(ui::TMainForm& mainForm, TFileForm& fileForm, ui::LogonShell& logon,
                           ui::MaintenanceShell& maintenance);

}  // namespace tolvenix
