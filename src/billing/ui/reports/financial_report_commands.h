#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires the main window's financial report and graph items to the options window (26) and
// the graph window (31).
void InstallFinancialReportCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
