#pragma once

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>
#include <QTextEdit>
#include <QWidget>

namespace tolvenix::test {

// Acts on a control as a screen reader does: through the action its accessibility interface
// offers, not through a mouse click. The action must be one the control offers.
inline void doAccessibleAction(QWidget* control, const QString& action) {
    ASSERT_NE(control, nullptr);
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    ASSERT_TRUE(face && face->actionInterface());
    ASSERT_TRUE(face->actionInterface()->actionNames().contains(action))
        << action.toStdString() << " on " << control->metaObject()->className();
    face->actionInterface()->doAction(action);
}

// Ticks or clears a check box, or checks a radio button.
inline void toggleAccessibly(QWidget* control) {
    doAccessibleAction(control, QAccessibleActionInterface::toggleAction());
}

// The name a screen reader reads for a control.
inline QString accessibleNameOf(QWidget* control) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(control);
    return face ? face->text(QAccessible::Name) : QString();
}

// The fields of `window` (edits, memos, spin and combo boxes) a screen reader reads no name
// for, by object name. Parts of another control (a combo box's or spin box's edit, a grid's
// cell editor) are named by that control.
inline QStringList unnamedFields(QWidget* window) {
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        const bool field = qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
                           qobject_cast<QComboBox*>(w) || qobject_cast<QTextEdit*>(w) ||
                           qobject_cast<QPlainTextEdit*>(w);
        QWidget* owner = w->parentWidget();
        const bool part = w->objectName().startsWith(QLatin1String("qt_")) ||
                          (owner && (qobject_cast<QComboBox*>(owner) ||
                                     qobject_cast<QAbstractSpinBox*>(owner) ||
                                     qobject_cast<QAbstractItemView*>(owner->parentWidget())));
        if (field && !part && accessibleNameOf(w).trimmed().isEmpty())
            out << QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') +
                       w->objectName();
    }
    return out;
}

}  // namespace tolvenix::test
