#include "core/ui/kit/open_cell.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace tolvenix::ui {

QModelIndex TakeOpenCell(QAbstractItemView& view) {
    // A cell is edited where the view's current cell is.
    const QModelIndex cell = view.currentIndex();
    QWidget* editor = cell.isValid() ? view.indexWidget(cell) : nullptr;
    if (!editor) return {};
    // The view's own slots, as its delegate calls them when the editor's focus leaves: the
    // view stores the text and closes the editor. Called on this view alone, since a delegate
    // may serve more than one view.
    QMetaObject::invokeMethod(&view, "commitData", Qt::DirectConnection, Q_ARG(QWidget*, editor));
    QMetaObject::invokeMethod(&view, "closeEditor", Qt::DirectConnection, Q_ARG(QWidget*, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint,
                                    QAbstractItemDelegate::NoHint));
    return cell;
}

}  // namespace tolvenix::ui
