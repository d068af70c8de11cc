#pragma once

#include <QObject>
#include <QPointer>

class QTableView;

namespace tolvenix::ui {

class CursorTableModel;

// Shows a cursor table model in a table view and keeps the view's current row and the
// cursor's row in step: choosing a row moves the cursor (posting a pending edit of the row
// left; a refused post is shown and the view returns to the cursor's row), and a move of the
// cursor makes its row current and scrolls to it. Owned by the view.
class GridLink : public QObject {
    Q_OBJECT
public:
    GridLink(QTableView* view, CursorTableModel* model);

private:
    void onViewRowChanged(int row);
    void showCursorRow(int row);

    QTableView* m_view;
    QPointer<CursorTableModel> m_model;
    bool m_syncing = false;
};

}  // namespace tolvenix::ui
