#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires "Print Custom &Reports", the Lists and Labels items and the definition design items
// into the main window, and the
// patient chart's, the patient pictures' and the bank deposit sheet's printing: a new print window for each use,
// holding the stock report code where the item has one (the main window asks the right first).
void InstallCustomReportCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
