#include "core/ui/kit/grid_view.h"

namespace tolvenix::ui {

void GridView::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // The table view's own step adds only the focus event to the item view's.
    if (hasFocus())
        QTableView::currentChanged(current, previous);
    else
        QAbstractItemView::currentChanged(current, previous);
}

}  // namespace tolvenix::ui
