#pragma once

#include <QTableView>

namespace tolvenix::ui {

// A table view that tells assistive technology its current cell has the focus only while the
// view has it. A plain table view tells it at every move of its current cell, so while a find
// box moves the grid's row as the user types, a screen reader would take each key for a move
// into the grid and read the row out over the typing.
// Its cells are drawn by a delegate that lays out a cell's text once where it fits on its line
// (see grid_view.cpp): a find that brings a new page of rows repaints every cell.
class GridView : public QTableView {
    Q_OBJECT
public:
    explicit GridView(QWidget* parent = nullptr);

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
};

}  // namespace tolvenix::ui
