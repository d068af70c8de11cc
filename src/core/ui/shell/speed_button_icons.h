#pragma once

#include <QIcon>

#include "core/ui/shell/main_menu.h"

namespace tolvenix::ui {

// The picture of a speed button, drawn in code so it stays sharp at every screen scale; an
// empty icon for a command that has none.
QIcon SpeedButtonIcon(Command command);

}  // namespace tolvenix::ui
