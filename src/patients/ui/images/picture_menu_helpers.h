#pragma once

#include <QImage>

class QMenu;
class QWidget;

namespace tolvenix::patients {

// The picture on the clipboard (a null image when it holds none).
QImage ClipboardPicture();
// Opens a menu just above a button, its left edge on the button's.
void PopupMenuAbove(QMenu* menu, QWidget* button);

}  // namespace tolvenix::patients
