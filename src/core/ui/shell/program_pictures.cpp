/*
 * Loads the window icon and the splash picture as vector images from the Qt resource system.
 */
#include "core/ui/shell/program_pictures.h"

namespace tolvenix::ui {

QIcon ProgramIcon() {
    return QIcon(QStringLiteral(":/pictures/tolvenix.svg"));
}

QPixmap SplashPicture() {
    return QPixmap(QStringLiteral(":/pictures/splash.svg"));
}

}  // namespace tolvenix::ui
