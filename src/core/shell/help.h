#pragma once

namespace tolvenix {

// Shows the help page of a help context number (0: the contents). The program installs the
// page viewer at start; logic and windows only name the context. Without a viewer nothing
// happens and HelpAvailable() is false.
class HelpPresenter {
public:
    virtual ~HelpPresenter() = default;
    virtual void showHelp(int context) = 0;
};

void ShowHelp(int context);
bool HelpAvailable();
// Installs the viewer (nullptr: none); the caller keeps ownership.
void SetHelpPresenter(HelpPresenter* presenter);

}  // namespace tolvenix
