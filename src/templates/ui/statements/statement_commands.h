#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires "Print &Statements", "Patient &Ledger", "Patient &Aging" and "&Insurance Aging" into the
// main window: a new statement or aging window in its mode for each use (the main window asks
// the right first), the patient window's ledger print for one account and the billing window's
// statement and ledger print of one bill.
void InstallStatementCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
