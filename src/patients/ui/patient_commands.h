#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class LogonShell;
class TMainForm;

// Wires the patients subsystem's windows into the main window: the patient, address and
// employee lists (windows 70, 8 and 5) and the patient window (69) as numbered windows, the
// Lists items and speed buttons that open them, Default Patient Settings, and the employee list
// as the employee picker of the logon and security windows. Call once, after the logon shell
// is attached.
void InstallPatientCommands(TMainForm& main, TFileForm& files, LogonShell& logon);

}  // namespace tolvenix::ui
