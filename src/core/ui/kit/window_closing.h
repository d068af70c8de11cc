#pragma once

class QAbstractButton;
class QWidget;

namespace tolvenix::ui {

// How a window of the program is closed, the same for every window.

// A window closed while a modal window is up (through the accessibility interface, the window
// manager or a timer) waits for it: its own modal dialogs are cancelled once, and the close is
// asked again once no modal window is left (a dialog that refused its Cancel is answered by the
// user first), so no dialog's exec() returns into a freed window and no dialog on the stack is
// freed with its parent. True when the close was put off.
bool PutOffCloseUnderModal(QWidget* window);

// The window's own Close button, or else its Cancel button, as Escape presses it; nullptr when
// it shows neither.
QAbstractButton* CloseOrCancelButton(QWidget* window);

// Escape in a child window: its Close or Cancel button pressed, or the window closed when it has
// neither.
void CloseByEscape(QWidget* window);

}  // namespace tolvenix::ui
