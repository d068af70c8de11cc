#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TInsCoForm;
class TMainForm;

// Registers the guarantor (96), address (7), employee (6) and reminder (72) windows with the
// window factory, makes the Patient Alert dialog, and wires the main window's Reminder File.
void InstallRecordWindows(TMainForm& main, TFileForm& files);

// A new insurance-company window (one per opening, freed when closed), set up on the first
// company; the address list then calls its BitBtnNewClick or GotoRecNo.
TInsCoForm* NewInsuranceCompanyWindow(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
