#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires "Print Custom &Reports" into the main window: a new print window for each use (the main
// window asks the right first).
void InstallCustomReportCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
