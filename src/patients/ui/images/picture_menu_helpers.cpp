#include "patients/ui/images/picture_menu_helpers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

namespace tolvenix::patients {

QImage ClipboardPicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
}

void PopupMenuAbove(QMenu* menu, QWidget* button) {
    const QPoint corner = button->mapToGlobal(QPoint(0, 0));
    menu->popup(QPoint(corner.x(), corner.y() - menu->sizeHint().height()));
}

}  // namespace tolvenix::patients
