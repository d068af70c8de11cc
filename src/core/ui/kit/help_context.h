#pragma once

class QPushButton;
class QWidget;

namespace tolvenix::ui {

// The help context number of a window; F1 in any of its controls shows that page. A window
// without one (and its dialogs without their own) shows the contents, context 0.
void SetHelpContext(QWidget* window, int context);
// The context of the window `control` lies in, or of the nearest window above it that has one.
int HelpContextOf(const QWidget* control);

// A "&Help" button that shows the page of `context`; disabled while no help viewer is
// installed, so it is never dead.
QPushButton* NewHelpButton(QWidget* parent, int context);
// A "&Help" button that shows the page of the window it stands in as the window has it when
// pressed (for windows whose context follows a choice).
QPushButton* NewWindowHelpButton(QWidget* parent);

}  // namespace tolvenix::ui
