/*
 * Sets the wait cursor for the guard's lifetime, only when a QGuiApplication is running, and
 * restores it on destruction.
 */
#include "core/kit/hourglass_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace tolvenix {

HourglassCursor::HourglassCursor() : m_set(qobject_cast<QGuiApplication*>(qApp) != nullptr) {
    if (m_set) QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

HourglassCursor::~HourglassCursor() {
    if (m_set) QGuiApplication::restoreOverrideCursor();
}

}  // namespace tolvenix
