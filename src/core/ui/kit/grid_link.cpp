#include "core/ui/kit/grid_link.h"

#include <QItemSelectionModel>
#include <QTableView>

#include "core/shell/messages.h"
#include "core/ui/kit/cursor_table_model.h"

namespace tolvenix::ui {

GridLink::GridLink(QTableView* view, CursorTableModel* model)
    : QObject(view), m_view(view), m_model(model) {
    m_view->setModel(model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { onViewRowChanged(current.row()); });
    connect(m_model, &CursorTableModel::currentRowChanged, this, &GridLink::showCursorRow);
    // While rows come and go the view moves its current row by itself; that is no choice of
    // the user's and must not move the cursor, so the view is put back on the cursor's row.
    const auto showAgain = [this] { showCursorRow(m_model->currentRow()); };
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, showAgain);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, showAgain);
    connect(m_model, &QAbstractItemModel::modelReset, this, showAgain);
    showCursorRow(m_model->currentRow());
}

void GridLink::onViewRowChanged(int row) {
    if (!m_model || m_syncing || m_model->changingRows() || row < 0 || row == m_model->currentRow())
        return;
    db::Status s = m_model->moveToRow(row);
    if (!s) {
        if (s.kind() != db::ErrorKind::NotFound)
            Messages::error(QString::fromStdString(s.message()));
        // Back to the cursor's row once the view has finished changing rows.
        QMetaObject::invokeMethod(
            this, [this] { showCursorRow(m_model ? m_model->currentRow() : -1); },
            Qt::QueuedConnection);
    }
}

void GridLink::showCursorRow(int row) {
    if (!m_model) return;
    m_syncing = true;
    if (row < 0) {
        m_view->selectionModel()->clearCurrentIndex();
    } else {
        const int column = qMax(0, m_view->currentIndex().column());
        const QModelIndex index = m_model->index(row, column);
        m_view->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        m_view->scrollTo(index);
    }
    m_syncing = false;
}

}  // namespace tolvenix::ui
