#include "core/ui/kit/links/grid_link.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTableView>

#include "core/data/engine_failure.h"
#include "core/ui/kit/cursor_table_model.h"
#include "core/ui/kit/data_source.h"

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
    // the user's and must not move the cursor, so the view is put back on the cursor's row
    // (left alone when it is still there: rows fetched as the user scrolls move nothing).
    const auto showAgain = [this] {
        if (!m_fetchingBefore && m_view->currentIndex().row() != m_model->currentRow())
            showCursorRow(m_model->currentRow());
    };
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, showAgain);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, showAgain);
    connect(m_model, &QAbstractItemModel::modelReset, this, showAgain);
    connect(m_view->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &GridLink::fetchBeforeIfNear);
    // A new window that shows its top on the first page (a tall grid) gets the rows before
    // it, once the view has laid the window out.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        QMetaObject::invokeMethod(this, &GridLink::fetchBeforeIfNear, Qt::QueuedConnection);
    });
    m_view->installEventFilter(this);
    // A window built anew reads what the view shows once it shows (a hidden view's size says
    // nothing of what it will show), not batches.
    m_view->viewport()->installEventFilter(this);
    if (m_view->viewport()->isVisible()) m_model->setShownRows(pageRows());
    showCursorRow(m_model->currentRow());
}

bool GridLink::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_view->viewport() && event->type() == QEvent::Resize && m_model &&
        m_view->viewport()->isVisible())
        m_model->setShownRows(pageRows());
    if (watched == m_view && event->type() == QEvent::KeyPress && m_model) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Moving up within a page of the window's top: the rows before it come first.
        if ((key->key() == Qt::Key_Up || key->key() == Qt::Key_PageUp) &&
            key->modifiers() == Qt::NoModifier && m_view->currentIndex().row() <= pageRows())
            fetchBefore();
        // Moving down while the view shows the window's last rows: the rows after it come
        // first. The view fetches only when its scroll bar moves, which it no longer does there,
        // so a window stopped by a failed read would read (and tell) nothing more.
        const QScrollBar* bar = m_view->verticalScrollBar();
        if ((key->key() == Qt::Key_Down || key->key() == Qt::Key_PageDown) &&
            key->modifiers() == Qt::NoModifier && bar->value() == bar->maximum() &&
            m_model->canFetchMore())
            m_model->fetchMore();
        const bool home = key->key() == Qt::Key_Home, end = key->key() == Qt::Key_End;
        // The view knows only the window's rows; the ends of the order are the cursor's.
        if ((home || end) && key->modifiers() == Qt::ControlModifier &&
            (home ? !m_model->atStart() : !m_model->atEnd())) {
            DataSource* source = m_model->dataSource();
            ReportFailure(home ? source->first() : source->last());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

int GridLink::pageRows() const {
    return m_view->viewport()->height() / qMax(1, m_view->verticalHeader()->defaultSectionSize());
}

void GridLink::fetchBeforeIfNear() {
    QScrollBar* bar = m_view->verticalScrollBar();
    if (bar->value() <= bar->pageStep()) fetchBefore();
}

void GridLink::fetchBefore() {
    // Scrolls the grid makes itself (rows changing, the cursor's row shown) are not the user's.
    if (!m_model || m_fetchingBefore || m_syncing || m_model->changingRows() ||
        !m_model->canFetchBefore())
        return;
    const int top = qMax(0, m_view->rowAt(0));
    m_fetchingBefore = true;
    const int added = m_model->fetchBefore();
    if (added > 0) {
        m_view->doItemsLayout();
        m_view->scrollTo(m_model->index(top + added, qMax(0, m_view->currentIndex().column())),
                         QAbstractItemView::PositionAtTop);
    }
    m_fetchingBefore = false;
}

void GridLink::onViewRowChanged(int row) {
    if (!m_model || m_syncing || m_model->changingRows() || row < 0 || row == m_model->currentRow())
        return;
    db::Status s = m_model->moveToRow(row);
    if (!s) {
        if (s.kind() != db::ErrorKind::NotFound) ReportFailure(s);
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
        // No row: none may look chosen either.
        m_view->selectionModel()->clear();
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
