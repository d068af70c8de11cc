#pragma once

#include <QIcon>
#include <QPixmap>

namespace tolvenix::ui {

// The program's own pictures, drawn for it and built in: the icon of its windows (and of its
// desktop entry) and the picture of the start window.
QIcon ProgramIcon();
QPixmap SplashPicture();

}  // namespace tolvenix::ui
