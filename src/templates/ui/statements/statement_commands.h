#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires "Print &Statements" and "Patient &Ledger" into the main window: a new statement window
// in its mode for each use (the main window asks the right first), and the patient window's
// ledger print for one account.
void InstallStatementCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
