#include "core/ui/kit/modal_loops.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QVariant>
#include <QWidget>
#include <algorithm>
#include <climits>
#include <optional>

namespace tolvenix::ui {
namespace {

// Kept on each modal window and popup as it is shown.
constexpr char kOpenedAtLoopLevel[] = "tolvenixOpenedAtLoopLevel";

std::optional<int> openedAt(const QWidget* widget) {
    const QVariant level = widget->property(kOpenedAtLoopLevel);
    if (!level.isValid()) return std::nullopt;
    return level.toInt();
}

// Notes the level on every modal window and popup as it is shown: exec() shows it before it
// enters its own loop, so the level is its opener's.
class OpenedLevelKeeper : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (IsModalOrPopup(widget)) widget->setProperty(kOpenedAtLoopLevel, LoopLevel());
        }
        return false;
    }
};

// From the application's start, before any window is shown.
void keepOpenedLevels() {
    QCoreApplication::instance()->installEventFilter(
        new OpenedLevelKeeper(QCoreApplication::instance()));
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(keepOpenedLevels)

bool IsModalOrPopup(const QWidget* widget) {
    return widget->isWindow() && (widget->isModal() || widget->windowType() == Qt::Popup);
}

int LoopLevel() {
    return QThread::currentThread()->loopLevel();
}

int OpenerLoopLevel(const QWidget* window) {
    // A modal window's own handlers run in its loop: the modal windows up before it (its opener
    // among them) are never waited for, or it would wait for itself.
    const QWidget* own = window->window();
    const int before = own->isModal() ? openedAt(own).value_or(INT_MAX) : INT_MIN;
    const int now = LoopLevel();
    int level = now;
    const auto count = [&](const QWidget* shown) {
        if (shown == own || !IsModalOrPopup(shown)) return;
        if (const std::optional<int> at = openedAt(shown); at && *at > before)
            level = std::min(level, *at);
    };
    for (const QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) count(top);
    // A popup or dialog of the window already gone from the screen may still run its loop: a
    // menu runs the chosen item's handler in it, a dialog what follows its own accept().
    for (const QWidget* child : window->findChildren<QWidget*>())
        if (child->isWindow() && !child->isVisible() && now > openedAt(child).value_or(now))
            count(child);
    return level;
}

}  // namespace tolvenix::ui
