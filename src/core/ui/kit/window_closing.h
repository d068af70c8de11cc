#pragma once

#include <functional>
#include <memory>

#include <QPointer>
#include <QWidget>

class QAbstractButton;
class QObject;

namespace tolvenix::ui {

// How a window of the program is closed, the same for every window.

// A window's close never runs while a handler of the window is on the stack under a loop it
// opened (a dialog's or a box's exec(), a popup menu, a pumped progress), nor while a modal
// window (or a popup menu of its own) is up: its own modal dialogs and popups are cancelled
// once, and the close is asked again once no modal window is left and no handler of the window
// is left on the stack, that is once control is back in the loop that dispatched the handler
// (a dialog that refused its Cancel is answered by the user first). So no dialog's exec()
// returns into a closed or freed window, and no dialog on the stack is freed with its parent.
// True when the close was put off.
bool PutOffCloseUnderModal(QWidget* window);

// Held by a handler of `window` that keeps the program answering with processEvents() (a
// progress window it shows) instead of an event loop of its own: a close asked meanwhile, the
// progress window's cancel among them, is put off as under a modal window and asked again once
// no handler holds the window busy, so the window is never freed under its handler.
class BusyHandler {
public:
    explicit BusyHandler(QWidget* window);
    ~BusyHandler();
    BusyHandler(const BusyHandler&) = delete;
    BusyHandler& operator=(const BusyHandler&) = delete;

private:
    QPointer<QWidget> m_window;
};

// A closing of windows the program asks for (every window closed for a repair). The closes
// windows put off while it asks belong to it: when it gives up (a window would not close), they
// are dropped instead of closing those windows later. Closes put off outside any request (the
// user's, another program's through the accessibility interface) are asked again as before.
class CloseRequest {
public:
    CloseRequest();
    ~CloseRequest();
    CloseRequest(const CloseRequest&) = delete;
    CloseRequest& operator=(const CloseRequest&) = delete;
    // Drops the closes put off under this request.
    void giveUp();

private:
    std::shared_ptr<bool> m_live;
    std::shared_ptr<bool> m_outer;
};

// Runs `call` once the handler that asks for it has returned to its event loop (never in the
// loop of a box or dialog that handler shows) and no modal window is up, nor a loop of one that
// has gone from the screen. Nothing runs once `owner` is gone.
void RunOnceNoModalIsLeft(QObject* owner, std::function<void()> call);

// The window's own Close button, or else its Cancel button, as Escape presses it; nullptr when
// it shows neither.
QAbstractButton* CloseOrCancelButton(QWidget* window);

// Escape in a child window: its Close or Cancel button pressed, or the window closed when it has
// neither.
void CloseByEscape(QWidget* window);

}  // namespace tolvenix::ui
