#pragma once

#include <QImage>
#include <QString>

class QMenu;
class QWidget;

namespace tolvenix::patients {

// The picture on the clipboard (a null image when it holds none).
QImage ClipboardPicture();
// Opens a menu just above a button, its left edge on the button's.
void PopupMenuAbove(QMenu* menu, QWidget* button);
// The file chosen in an open or save dialog that starts in the data folder (empty when
// cancelled or when the program has no file dialogs).
QString ChooseFile(bool save, const QString& caption, const QString& filter, const QString& defaultSuffix);

}  // namespace tolvenix::patients
