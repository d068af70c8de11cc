#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QStandardItemModel>
#include <QTableView>
#include <gtest/gtest.h>

#include "core/ui/kit/grid_view.h"
#include "test_app.h"

namespace tolvenix::ui {
namespace {

// The grid draws its cells as a plain table view does, pixel for pixel: text that fits (left,
// right and centred, on the chosen row and the current cell too) and text too long for its
// column, which the style shortens.
TEST(GridView, DrawsEveryCellAsThePlainTableView) {
    test::EnsureTestApplication();
    QStandardItemModel model(4, 3);
    const char* texts[4][3] = {{"HALL000057", "Hall, Grace", "8/11/2015"},
                               {"HALL000058", "Hall, Ethan Alexander Montgomery-Whitfield",
                                "12/1/1999"},
                               {"", "(Self)", "1234.56"},
                               {"ZZ", "Hall, Ava", "-7.00"}};
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 3; ++c) model.setItem(r, c, new QStandardItem(texts[r][c]));
    model.item(2, 2)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    model.item(3, 2)->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    for (bool wrap : {true, false}) {
        GridView grid;
        QTableView plain;
        for (QTableView* view : {static_cast<QTableView*>(&grid), &plain}) {
            view->setModel(&model);
            view->setWordWrap(wrap);
            view->setSelectionBehavior(QAbstractItemView::SelectRows);
            view->verticalHeader()->hide();
            view->resize(420, 200);
            view->setColumnWidth(1, 160);
            view->setCurrentIndex(model.index(1, 1));
            view->setFocus();
        }
        EXPECT_EQ(grid.grab().toImage(), plain.grab().toImage()) << "word wrap " << wrap;
    }
}

}  // namespace
}  // namespace tolvenix::ui
