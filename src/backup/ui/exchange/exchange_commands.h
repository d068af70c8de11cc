#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires "E&xport Data" and "I&mport Data" into the main window: each makes its dialog, shows it
// modally and frees it (the main window asks the right first).
void InstallExchangeCommands(TMainForm& main, TFileForm& files);

// Gives the other subsystems' windows the two dialogs on their own table through the shell's
// links (the fee adjustment's "Import New..." and "Export Current..."). The installation above
// does this too.
void LinkExchangeWindows();

}  // namespace tolvenix::ui
