/*
 * Keeps the installed help viewer in one file-local pointer; ShowHelp forwards to it and does
 * nothing while none is installed.
 */
#include "core/shell/help.h"

namespace tolvenix {

namespace {

HelpPresenter* g_helpPresenter = nullptr;

}  // namespace

void ShowHelp(int context) {
    if (g_helpPresenter) g_helpPresenter->showHelp(context);
}

bool HelpAvailable() {
    return g_helpPresenter != nullptr;
}

void SetHelpPresenter(HelpPresenter* presenter) {
    g_helpPresenter = presenter;
}

}  // namespace tolvenix
