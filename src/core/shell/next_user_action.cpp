#include "core/shell/next_user_action.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QVariant>
#include <utility>

namespace tolvenix {
namespace {

// Watches the application's events for the first press the user makes, then runs and goes.
class UserActionWatch : public QObject {
public:
    UserActionWatch(std::function<void()> then, QObject* app)
        : QObject(app), m_then(std::move(then)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_then || !startsAction(watched, event)) return QObject::eventFilter(watched, event);
        QCoreApplication::instance()->removeEventFilter(this);
        std::exchange(m_then, nullptr)();
        deleteLater();
        return false;
    }

private:
    static bool startsAction(QObject* watched, QEvent* event) {
        // A press the program sends itself (a key handed on to another control) is part of the
        // action that made it; a press that climbs to the parents is seen once.
        if (event->spontaneous()) {
            const QEvent::Type type = event->type();
            return type == QEvent::KeyPress || type == QEvent::MouseButtonPress ||
                   type == QEvent::MouseButtonDblClick || type == QEvent::Wheel;
        }
        // A button pressed through the accessibility interface (a screen reader, switch or
        // voice control) is held down and clicks on a timer of its own; a click the program
        // makes never waits for one. Looked at by name: this layer has no widgets.
        return event->type() == QEvent::Timer && watched->inherits("QAbstractButton") &&
               watched->property("down").toBool();
    }

    std::function<void()> m_then;
};

}  // namespace

void AtNextUserAction(std::function<void()> then) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // Watched from the next turn of the event loop: the press being handled now (and its way
    // up to the parents) is not the next action.
    QMetaObject::invokeMethod(
        app,
        [app, then = std::move(then)]() mutable {
            app->installEventFilter(new UserActionWatch(std::move(then), app));
        },
        Qt::QueuedConnection);
}

}  // namespace tolvenix
