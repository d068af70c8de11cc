#pragma once

namespace tolvenix {
class TFileForm;
}

namespace tolvenix::ui {

class TMainForm;

// Activities > Print Insurance Forms and Electronic Claims, the Print Insurance Claims speed
// button, and the claim print of the billing windows.
void InstallClaimCommands(TMainForm& main, TFileForm& files);

}  // namespace tolvenix::ui
