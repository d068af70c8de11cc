#pragma once

#include <QApplication>
#include <QFont>

namespace tolvenix::ui {

// Gives every widget of the program its font without kerning. A caption's mnemonic underline
// splits its text into runs that are shaped one by one, so a kerned pair across the underlined
// letter ("&To") is drawn wider than the size the widget measured for it and its last letter is
// cut. Without kerning the measure and the drawing agree. A painter on a page or an image keeps
// the kerned default, so printed reports do not change. Installed once, before the first window.
inline void InstallWidgetFont() {
    QFont font = QApplication::font();
    font.setKerning(false);
    QApplication::setFont(font, "QWidget");
}

}  // namespace tolvenix::ui
