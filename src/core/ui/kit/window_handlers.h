#pragma once

#include <QApplication>

class QWidget;

namespace tolvenix::ui {

// The application object of the program and of every window test program. Every event passes
// through its notify, which keeps what the rule for closing windows reads:
// - which windows have a handler on the stack now: an event being delivered to a window, to a
//   control or action in it, or to a dialog it owns, is a handler of that window (and of the
//   windows that hold it) until the delivery returns, whatever loop it opens meanwhile;
// - a window's deletion asked while a handler of it is on the stack is held until the last of
//   them has returned, then asked again (so no handler's box or dialog is freed under it); one
//   asked outside any loop waits for the loop that serves it to return;
// - a window that was closed (hidden) takes no command until it is shown again: a click, a key
//   or a shortcut sent to it is dropped, and a button's delayed click (a screen reader's press,
//   clicked a moment later) does nothing.
class ProgramApplication : public QApplication {
    Q_OBJECT

public:
    ProgramApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// A handler of `window` is on the stack under an event loop started since it was called (a
// dialog's or a box's exec(), a popup menu): control has not come back to the loop that
// dispatched it.
bool HandlerWaitsBelowLoop(const QWidget* window);

// A handler of `window` is on the stack at all.
bool HandlerOnStack(const QWidget* window);

// `window` was closed (or hidden) after it was shown, and has not been shown since.
bool IsClosedWindow(const QWidget* window);

}  // namespace tolvenix::ui
