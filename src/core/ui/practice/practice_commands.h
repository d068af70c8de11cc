#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires the practice settings window (30, "&Practice Information"), the SQL window ("SQL
// &Queries", a new window each time) and the shared spell checker (40) into the main window,
// and Qt's file dialogs unless others are installed.
void InstallPracticeCommands(TMainForm& main, TFileForm& files);

// Closes a numbered window and releases it so that its next use makes it again. A window that
// stays open when asked to close (its record could not be saved, or the user kept it) is left.
void ReleaseNumberedWindow(TMainForm& main, int number);

}  // namespace tolvenix::ui
