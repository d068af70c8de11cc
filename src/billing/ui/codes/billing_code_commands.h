#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Wires the billing code list (14) and the billing code window (32), the fee adjustment and
// claims management into the main window's items, and registers the invoice list (71).
void InstallBillingCodeCommands(TMainForm& main, TFileForm& files);

// Gives the record windows (patient, insurance company) the fee schedule list as their picker.
void LinkFeeSchedulePicker(TFileForm& files);

}  // namespace tolvenix::ui
