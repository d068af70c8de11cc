#include "core/shell/help.h"

namespace tolvenix {

namespace {

HelpPresenter* g_presenter = nullptr;

}  // namespace

void ShowHelp(int context) {
    if (g_presenter) g_presenter->showHelp(context);
}

bool HelpAvailable() {
    return g_presenter != nullptr;
}

void SetHelpPresenter(HelpPresenter* presenter) {
    g_presenter = presenter;
}

}  // namespace tolvenix
