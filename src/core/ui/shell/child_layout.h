#pragma once

class QCloseEvent;
class QTableView;
class QWidget;

namespace tolvenix::ui {

// Layout rules every child window of the main window follows. They measure the main window
// (`MainForm()`) and the reference child (`DefaultForm`).

// Sizes and places a window that is being set up; `panel` and `statusBar` may be null.
void SizeChildForm(QWidget* window, QWidget* panel, QWidget* statusBar);
// Centres a window below the speed-button bar.
void CenterChildForm(QWidget* window);
// Centres the content panel in the window's client area (from the window's resize handler);
// `statusBar` and `inner` may be null.
void CenterContentPanel(QWidget* window, QWidget* panel, QWidget* statusBar, QWidget* inner);
// The close handler of every child window that stays alive: the focus moves to an open child
// and the window hides instead of closing.
void HideChildForm(QWidget* window, QCloseEvent* event);
// Gives the focus to the child that was active last among the other open ones, else to the
// document area: the step before a child hides.
void LeaveChildForm(QWidget* window);
// A child counts as open while it is shown and taller than the speed-button bar plus 20 pixels.
bool IsChildFormOpen(const QWidget* window);
// Gives every combo box of the window the height of the reference edit.
void AdjustComboHeights(QWidget* window);
// Spreads the grid's width over its columns; `wideColumn` counts from 1.
void SizeGridColumns(QTableView* grid, int wideColumn, double weight);
// The scroll-bar width the grid rules count with: the reference child's (the style's without it).
int ReferenceScrollBarWidth(const QWidget* grid);

}  // namespace tolvenix::ui
