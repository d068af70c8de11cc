#include "core/ui/kit/open_cell.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

namespace tolvenix::ui {

QModelIndex TakeOpenCell(QAbstractItemView& view) {
    // A cell is edited where the view's current cell is.
    const QModelIndex cell = view.currentIndex();
    QWidget* editor = cell.isValid() ? view.indexWidget(cell) : nullptr;
    QAbstractItemDelegate* delegate = editor ? view.itemDelegateForIndex(cell) : nullptr;
    if (!delegate) return {};
    // The delegate's own signals, as its editor's focus leaving does: the view stores the text
    // and closes the editor.
    emit delegate->commitData(editor);
    emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    return cell;
}

}  // namespace tolvenix::ui
