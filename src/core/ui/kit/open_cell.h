#pragma once

#include <QModelIndex>

class QAbstractItemView;

namespace tolvenix::ui {

// Ends the typing in the view's open cell as leaving the cell does: the editor's text goes
// into the model through the view's delegate, and the editor closes. A command that posts,
// closes or moves on from a grid calls it first, so that a key, a shortcut, a menu or an
// accessibility action (none of which takes the focus from the editor) never loses what was
// typed. Gives the cell that was open, or an invalid index when none was. Any widget on the
// current cell counts as its editor: the program's grids put no other widgets on cells.
QModelIndex TakeOpenCell(QAbstractItemView& view);

}  // namespace tolvenix::ui
