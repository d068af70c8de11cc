/*
 * Keeps a table view's current row and a CursorTableModel's cursor row in step, both ways. A row
 * picked in the view moves the cursor; a cursor move or a model reset moves the view's selection.
 * m_syncing marks the view changes this class makes itself, so they are not sent back to the
 * cursor as moves.
 */
#include "core/ui/grid_link.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "core/messages.h"
#include "core/ui/cursor_table_model.h"

namespace tolvenix::ui {

GridLink::GridLink(QTableView* view, CursorTableModel* model)
    : QObject(view), m_view(view), m_model(model) {
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewRowChanged(current.row()); });
    connect(m_model, &CursorTableModel::currentRowChanged, this, &GridLink::showCursorRow);
    connect(m_model, &QAbstractItemModel::modelReset, this,
            [this] { showCursorRow(m_model->currentRow()); });
    showCursorRow(m_model->currentRow());
}

void GridLink::onViewRowChanged(int row) {
    // Negative rows and the row the cursor already holds are ignored.
    if (m_syncing || row < 0 || row == m_model->currentRow()) return;
    db::Status s = m_model->moveToRow(row);
    if (!s) {
        // A NotFound failure shows no error box, but the view still returns to the cursor's row.
        if (s.kind() != db::ErrorKind::NotFound)
            Messages::error(QString::fromStdString(s.message()));
        // Back to the cursor's row once the view has finished changing rows.
        QMetaObject::invokeMethod(
            this, [this] { showCursorRow(m_model->currentRow()); }, Qt::QueuedConnection);
    }
}

void GridLink::showCursorRow(int row) {
    m_syncing = true;
    if (row < 0) {
        m_view->selectionModel()->clearCurrentIndex();
    } else {
        // The view keeps its current column when it moves rows, and uses column 0 when it has
        // none.
        const int column = qMax(0, m_view->currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        m_view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_syncing = false;
}

}  // namespace tolvenix::ui
