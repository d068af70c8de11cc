#pragma once

class QWidget;

namespace tolvenix::ui {

// Which event loop a modal window or popup menu was opened from. Its exec() runs a loop one
// level deeper: until the loop level is back at its opener's, the handler that opened it has
// not returned, and nothing that handler works on may be freed.

// A modal window or a popup menu: a window whose exec() runs a loop of its own.
bool IsModalOrPopup(const QWidget* widget);

// The depth of event loops running now (the program's own loop is 1).
int LoopLevel();

// The level of the loop that opened the first of the modal windows and popups over `window`
// (every one up, except the modal window that holds `window` and those up before it; and those
// of the window's own gone from the screen whose loop may still run): the handler that opened it
// returns into that loop. The current level when there is none.
int OpenerLoopLevel(const QWidget* window);

}  // namespace tolvenix::ui
