#include "core/ui/kit/window_closing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "core/ui/kit/modal_loops.h"
#include "core/ui/kit/row_button.h"
#include "core/ui/kit/window_handlers.h"

namespace tolvenix::ui {
namespace {

// The pause before a put-off close (or a call waiting for the modal windows) is asked again.
constexpr int kCloseRetryMs = 20;

// The request whose closes are being put off now; null outside any request.
std::shared_ptr<bool>& currentRequest() {
    static std::shared_ptr<bool> request;
    return request;
}

bool ownedBy(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

// The widgets whose handlers pump events now, once for each handler.
std::vector<QPointer<QWidget>>& busyWidgets() {
    static std::vector<QPointer<QWidget>> widgets;
    return widgets;
}

// A handler of the window, or of a widget inside it, is still on the stack pumping events.
bool heldBusy(const QWidget* window) {
    return std::ranges::any_of(busyWidgets(), [window](const QPointer<QWidget>& busy) {
        return busy && ownedBy(busy, window);
    });
}

QAbstractButton* shownButton(QWidget* window, RowButton role) {
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && RowButtonOf(button) == role &&
            button->window() == window->window())
            return button;
    return nullptr;
}

// A modal window is still up (other than `except`), or a loop above `level` still runs: a
// dialog gone from the screen whose exec() has not yet returned to the handler that opened it.
bool modalLoopLeft(int level, const QWidget* except = nullptr) {
    const QWidget* modal = QApplication::activeModalWidget();
    return (modal && modal != except) || LoopLevel() > level;
}

// The close is asked again once no modal window is left and the handlers that opened them have
// returned to the loop at `level`: never while one of them is still on the stack, which the
// window's close would free under it. A dialog that refused its Cancel (a record its rules
// refuse, a scan still stopping) is waited for, never asked again: asking it again would repeat
// its refusal every few milliseconds.
void CloseOnceNoModalIsLeft(const QPointer<QWidget>& window, std::shared_ptr<bool> request,
                            int level) {
    QTimer::singleShot(kCloseRetryMs, window, [window, request, level] {
        if (!window || !window->isVisible()) return;
        if (request && !*request) return;  // the request that closed it gave up
        if (modalLoopLeft(level, window) || heldBusy(window) || HandlerOnStack(window)) {
            CloseOnceNoModalIsLeft(window, request, level);
            return;
        }
        window->close();
    });
}

// A handler of the window waits under a loop it opened (a dialog answered and gone from the
// screen whose exec() has not yet returned is one), or pumps events.
bool handlerBelow(const QWidget* window, int openerLevel) {
    return HandlerWaitsBelowLoop(window) || openerLevel < LoopLevel() || heldBusy(window);
}

void callOnceNoModalIsLeft(const QPointer<QObject>& owner, std::function<void()> call,
                           int delayMs, int level) {
    QTimer::singleShot(delayMs, owner, [owner, call = std::move(call), level] {
        if (!owner) return;
        if (modalLoopLeft(level)) {
            callOnceNoModalIsLeft(owner, call, kCloseRetryMs, level);
            return;
        }
        call();
    });
}

// Hands its call on when it is deleted. Deleted by deleteLater(), that is once control is back
// in the event loop that asked: never in the loop of a box the asking handler shows. A handler
// run outside any loop (before it starts) has its deletion served by the first loop that runs,
// a box's: the depth it asked at still holds the call back.
class CallAfterHandler : public QObject {
public:
    CallAfterHandler(QObject* owner, std::function<void()> call)
        : m_owner(owner), m_call(std::move(call)), m_level(LoopLevel()) {}
    ~CallAfterHandler() override {
        if (m_owner) callOnceNoModalIsLeft(m_owner, std::move(m_call), 0, m_level);
    }

private:
    QPointer<QObject> m_owner;
    std::function<void()> m_call;
    int m_level;
};

}  // namespace

CloseRequest::CloseRequest()
    : m_live(std::make_shared<bool>(true)), m_outer(currentRequest()) {
    currentRequest() = m_live;
}

CloseRequest::~CloseRequest() {
    currentRequest() = m_outer;
}

void CloseRequest::giveUp() {
    *m_live = false;
}

void RunOnceNoModalIsLeft(QObject* owner, std::function<void()> call) {
    (new CallAfterHandler(owner, std::move(call)))->deleteLater();
}

bool PutOffCloseUnderModal(QWidget* window) {
    if (!window) return false;
    QWidget* modal = QApplication::activeModalWidget();
    QWidget* popup = QApplication::activePopupWidget();
    const bool ownPopup = popup && ownedBy(popup, window);
    // Read before the dialogs go: the loop their openers return to.
    const int level = OpenerLoopLevel(window);
    if ((!modal || modal == window) && !ownPopup && !handlerBelow(window, level)) return false;
    QList<QPointer<QWidget>> owned;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && IsModalOrPopup(top) && ownedBy(top, window))
            owned << top;
    // Cancelling one dialog can free another: each is held weakly.
    for (const QPointer<QWidget>& top : owned) {
        if (!top || !top->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(top.data())) {
            dialog->reject();
        } else {
            top->close();
        }
    }
    CloseOnceNoModalIsLeft(window, currentRequest(), level);
    return true;
}

BusyHandler::BusyHandler(QWidget* window) : m_window(window) {
    busyWidgets().push_back(m_window);
}

BusyHandler::~BusyHandler() {
    auto& widgets = busyWidgets();
    if (const auto held = std::ranges::find(widgets, m_window); held != widgets.end())
        widgets.erase(held);
}

QAbstractButton* CloseOrCancelButton(QWidget* window) {
    if (!window) return nullptr;
    if (QAbstractButton* close = shownButton(window, RowButton::Close)) return close;
    return shownButton(window, RowButton::Cancel);
}

void CloseByEscape(QWidget* window) {
    if (QAbstractButton* button = CloseOrCancelButton(window)) {
        button->click();
    } else {
        window->close();
    }
}

}  // namespace tolvenix::ui
