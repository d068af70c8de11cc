#pragma once

#include <QApplication>
#include <QString>
#include <QTest>

namespace tolvenix::test {

// Keys go to whatever has the keyboard (the window when nothing has), as a clerk types them.
inline QWidget* keyboardOf(QWidget* window) {
    QWidget* focused = QApplication::focusWidget();
    return focused ? focused : window;
}
inline void typeKeys(QWidget* window, const QString& text) {
    for (const QChar c : text) QTest::keyClick(keyboardOf(window), c.toLatin1());
}
inline void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers = {}) {
    QTest::keyClick(keyboardOf(window), key, modifiers);
}

}  // namespace tolvenix::test
