#include "core/ui/kit/window_handlers.h"

#include <QAbstractButton>
#include <QHash>
#include <QPointer>
#include <QSignalBlocker>
#include <QVarLengthArray>
#include <climits>
#include <vector>

#include "core/ui/kit/modal_loops.h"

namespace tolvenix::ui {
namespace {

// A window as the closing rule knows it: a window of its own (a dialog, a box, a menu, the main
// window) or a child window of the main window's work area.
bool isRuledWindow(const QObject* object) {
    if (!object->isWidgetType()) return false;
    const auto* widget = static_cast<const QWidget*>(object);
    return widget->isWindow() || widget->windowType() == Qt::SubWindow;
}

// The windows that hold an event's receiver, innermost first: a control, an action or a timer
// belongs to the window it sits in, a dialog to the window that owns it, and so on out.
using Windows = QVarLengthArray<const QObject*, 6>;

Windows windowsHolding(const QObject* receiver) {
    Windows windows;
    for (const QObject* at = receiver; at; at = at->parent())
        if (isRuledWindow(at)) windows.append(at);
    return windows;
}

// One event being delivered: the windows whose handler it runs, and the loop that dispatched it.
struct Delivery {
    Windows windows;
    int loopLevel = 0;
};

std::vector<Delivery>& deliveries() {
    static std::vector<Delivery> stack;
    return stack;
}

bool delivering(const QObject* window, int belowLevel) {
    for (const Delivery& delivery : deliveries())
        if (delivery.loopLevel < belowLevel && delivery.windows.contains(window)) return true;
    return false;
}

// Windows whose deletion waits for their handlers to return.
std::vector<QPointer<QObject>>& heldDeletions() {
    static std::vector<QPointer<QObject>> held;
    return held;
}

// The held deletions whose windows have no handler left on the stack are asked again; Qt serves
// them once control is back in the loop that asks.
void askHeldDeletionsAgain() {
    auto& held = heldDeletions();
    for (auto at = held.begin(); at != held.end();) {
        if (*at && delivering(at->data(), INT_MAX)) {
            ++at;
            continue;
        }
        const QPointer<QObject> ready = *at;
        at = held.erase(at);
        if (ready) ready->deleteLater();
    }
}

// Keeps a delivery on the stack while it runs.
class DeliveryFrame {
public:
    explicit DeliveryFrame(const QObject* receiver) {
        deliveries().push_back({windowsHolding(receiver), LoopLevel()});
    }
    ~DeliveryFrame() {
        deliveries().pop_back();
        if (!heldDeletions().empty()) askHeldDeletionsAgain();
    }
    DeliveryFrame(const DeliveryFrame&) = delete;
    DeliveryFrame& operator=(const DeliveryFrame&) = delete;
};

// The windows hidden since they were shown, weakly held (a freed one is no longer counted).
QHash<const QObject*, QPointer<const QObject>>& closedWindows() {
    static QHash<const QObject*, QPointer<const QObject>> closed;
    return closed;
}

// The receiver sits in a closed window: its child window or its window of its own (a dialog
// of a closed window that is still up takes its commands; the close waits for it anyway).
bool insideClosedWindow(const QObject* receiver) {
    const auto& closed = closedWindows();
    for (const QObject* at = receiver; at; at = at->parent()) {
        if (const auto found = closed.constFind(at); found != closed.cend() && found.value())
            return true;
        if (at->isWidgetType() && static_cast<const QWidget*>(at)->isWindow()) return false;
    }
    return false;
}

void noteShownOrHidden(const QObject* window, const QEvent* event) {
    auto& closed = closedWindows();
    if (event->type() == QEvent::Show) {
        closed.remove(window);
        return;
    }
    // A window the window system hides (minimised) is still open.
    if (event->spontaneous()) return;
    closed.removeIf([](const auto& entry) { return entry.value().isNull(); });
    closed.insert(window, window);
}

// What a person (or a screen reader) commands a window with.
bool isCommand(const QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
        case QEvent::Shortcut:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::InputMethod:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::Drop:
            return true;
        default:
            return false;
    }
}

}  // namespace

ProgramApplication::ProgramApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool ProgramApplication::notify(QObject* receiver, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::DeferredDelete && isRuledWindow(receiver)) {
        if (delivering(receiver, INT_MAX)) {
            heldDeletions().emplace_back(receiver);
            return true;
        }
        // Asked outside any event loop (before the program's loop runs, or in a test's body), it
        // would be served by the first loop that runs, a box of some handler perhaps: asked
        // again, it waits for that loop to return.
        if (static_cast<QDeferredDeleteEvent*>(event)->loopLevel() == 0 && LoopLevel() > 0) {
            receiver->deleteLater();
            return true;
        }
    }
    if (!closedWindows().isEmpty()) {
        const bool command = isCommand(event);
        // A button's delayed click (its timer) still ends, but clicks nothing.
        const bool delayedClick =
            !command && type == QEvent::Timer && qobject_cast<QAbstractButton*>(receiver);
        if ((command || delayedClick) && insideClosedWindow(receiver)) {
            if (command) return true;
            const QSignalBlocker muted(receiver);
            const DeliveryFrame frame(receiver);
            return QApplication::notify(receiver, event);
        }
    }
    const bool showOrHide =
        (type == QEvent::Show || type == QEvent::Hide) && isRuledWindow(receiver);
    const QPointer<QObject> shownOrHidden = showOrHide ? receiver : nullptr;
    bool handled = false;
    {
        const DeliveryFrame frame(receiver);
        handled = QApplication::notify(receiver, event);
    }
    if (shownOrHidden) noteShownOrHidden(shownOrHidden, event);
    return handled;
}

bool HandlerWaitsBelowLoop(const QWidget* window) {
    return window && delivering(window, LoopLevel());
}

bool HandlerOnStack(const QWidget* window) {
    return window && delivering(window, INT_MAX);
}

bool IsClosedWindow(const QWidget* window) {
    if (!window) return false;
    const auto found = closedWindows().constFind(window);
    return found != closedWindows().cend() && found.value();
}

}  // namespace tolvenix::ui
