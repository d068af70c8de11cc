#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace tolvenix::ui {

class CursorTableModel;

// Shows a cursor table model in a table view and keeps the view's current row and the
// cursor's row in step: choosing a row moves the cursor (posting a pending edit of the row
// left; a refused post is shown and the view returns to the cursor's row), and a move of the
// cursor makes its row current and scrolls to it. The model holds a window of rows: scrolling
// near its top fetches the rows before it, a key down while its last rows show the rows after
// it (each press again when a read there failed), and Ctrl+Home and Ctrl+End move the cursor to the
// first and last row of the whole order. Owned by the view.
class GridLink : public QObject {
    Q_OBJECT
public:
    GridLink(QTableView* view, CursorTableModel* model);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void onViewRowChanged(int row);
    void showCursorRow(int row);
    // Fetches the rows before the window (when the view shows its first page), keeping the
    // rows shown where they are.
    void fetchBeforeIfNear();
    void fetchBefore();
    // Rows the view shows at once.
    int pageRows() const;

    QTableView* m_view;
    QPointer<CursorTableModel> m_model;
    bool m_syncing = false;
    bool m_fetchingBefore = false;
};

}  // namespace tolvenix::ui
