#include "core/ui/shell/window_factory.h"

#include <QApplication>
#include <QGuiApplication>

#include "core/shell/window_numbers.h"
#include "core/ui/kit/window_handlers.h"

namespace tolvenix::ui {

WindowFactory::WindowFactory(QWidget* iconSource) : m_iconSource(iconSource) {}

void WindowFactory::setCreator(int number, Creator creator) {
    Q_ASSERT(FindWindowNumber(number) != nullptr);
    if (inRange(number)) m_creators[number] = std::move(creator);
}

bool WindowFactory::hasWindow(int number) const {
    return inRange(number) && bool(m_creators[number]);
}

QWidget* WindowFactory::EnsureForm(int number) {
    if (!inRange(number)) return nullptr;
    // A freeing window already closed is on its way out (its deletion may wait for a handler
    // still on the stack): it is never shown again, a new one is made.
    if (QWidget* old = m_forms[number]; old && m_freesItself[number] && IsClosedWindow(old)) {
        m_created[number] = false;
        m_forms[number] = nullptr;
    }
    if (!m_created[number]) {
        // A timer or a second click handled while the first request is still making the window
        // must not make a second one.
        if (m_creating[number]) return nullptr;
        m_creating[number] = true;
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
        QApplication::processEvents();
        QWidget* made = CreateFormByNumber(number);
        QGuiApplication::restoreOverrideCursor();
        m_creating[number] = false;
        const bool failed = hasWindow(number) && !made;
        if (failed) return nullptr;  // the next request tries again
        m_created[number] = true;
    }
    QApplication::processEvents();
    return m_forms[number];
}

QWidget* WindowFactory::CreateFormByNumber(int number) {
    if (!hasWindow(number)) return nullptr;
    QWidget* w = m_creators[number]();
    if (!w) return nullptr;
    w->setObjectName(QString::fromLatin1(FindWindowNumber(number)->global));
    if (m_iconSource) w->setWindowIcon(m_iconSource->windowIcon());
    m_forms[number] = w;
    // Read now: a close takes the attribute off as it asks for the deletion.
    m_freesItself[number] = w->testAttribute(Qt::WA_DeleteOnClose);
    // Only while it is still the number's window: a new one may stand in for it already.
    connect(w, &QObject::destroyed, this, [this, number, w] {
        if (!m_forms[number] || m_forms[number].data() == w) m_created[number] = false;
    });
    return w;
}

QWidget* WindowFactory::form(int number) const {
    return inRange(number) ? m_forms[number].data() : nullptr;
}

bool WindowFactory::FormCreated(int number) const {
    return inRange(number) && m_created[number];
}

}  // namespace tolvenix::ui
