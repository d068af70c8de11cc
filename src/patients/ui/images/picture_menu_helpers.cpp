/*
 * Helpers the picture menus share: the clipboard's image, a popup placed above a button, and a
 * file path chosen through the file dialogs facade, starting in the data folder.
 */
#include "patients/ui/images/picture_menu_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include "core/data/paths.h"
#include "core/shell/file_dialogs.h"

namespace tolvenix::patients {

QImage ClipboardPicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

void PopupMenuAbove(QMenu* menu, QWidget* button) {
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    // Lifting the menu by its size-hint height puts its bottom on the button's top, so a 120-pixel
    // menu over a button at y 500 opens at y 380.
    menu->popup(QPoint(corner.x(), corner.y() - menu->sizeHint().height()));
}

QString ChooseFile(bool save, const QString& caption, const QString& filter, const QString& defaultSuffix) {
    FileDialogs* dialogs = FileDialogs::instance();
    if (!dialogs) return {};
    return save ? dialogs->saveFileName(caption, DataDir(), filter, defaultSuffix)
                : dialogs->openFileName(caption, DataDir(), filter, defaultSuffix);
}

}  // namespace tolvenix::patients
