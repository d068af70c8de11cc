/*
 * Checks the child-window layout helpers on a real main window. Frame builds and shows a 780 by
 * 560 main form with its default form and one kept child in the MDI area. The tests then place the
 * child with SizeChildForm, close it, or size its combos and grid columns. They compare the
 * results with measures read through DefaultForm().
 */
#include <gtest/gtest.h>

#include <cmath>

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

#include "core/ui/shell/child_form.h"
#include "core/ui/shell/child_layout.h"
#include "core/ui/shell/default_form.h"
#include "core/ui/shell/main_form.h"
#include "test_app.h"

using namespace tolvenix;
using namespace tolvenix::ui;

namespace {

struct Frame {
    std::unique_ptr<TMainForm> main;
    TChildForm* child = nullptr;

    Frame() {
        test::EnsureTestApplication();
        main = std::make_unique<TMainForm>(MainFormSeams{});
        // Made before any child, since the tests read the reference edit height and scroll-bar
        // width through DefaultForm().
        new TDefaultForm(main->mdiArea());
        main->resize(780, 560);
        main->show();
        child = new TChildForm(TChildForm::Lifetime::Kept);
        child->setWidget(new QWidget);
        main->mdiArea()->addSubWindow(child);
    }
};

}  // namespace

TEST(ChildLayout, AChildWithoutPanelFillsTheDocumentAreaLessItsMargins) {
    Frame f;
    SizeChildForm(f.child, nullptr, nullptr);
    f.child->show();
    const QSize client = f.main->clientArea()->size();
    // Reckoned below the bar in the client area; the document area starts at the bar's foot.
    EXPECT_EQ(f.child->geometry(), QRect(1, 0, client.width() - 6, client.height() - 35 - 7));
    EXPECT_TRUE(IsChildFormOpen(f.child));
}

TEST(ChildLayout, AClosedKeptChildStaysInTheListButNoLongerCountsAsOpen) {
    Frame f;
    SizeChildForm(f.child, nullptr, nullptr);
    f.child->show();
    EXPECT_TRUE(f.main->anyChildFormOpen());
    // close() reports false for a kept child, yet the child is hidden: it stays in the sub-window
    // list and no longer counts as open.
    EXPECT_FALSE(f.child->close());
    EXPECT_TRUE(f.main->mdiArea()->subWindowList().contains(f.child));
    EXPECT_FALSE(IsChildFormOpen(f.child));
    EXPECT_FALSE(f.main->anyChildFormOpen());
}

TEST(ChildLayout, CombosTakeTheReferenceEditHeightAndGridColumnsShareTheWidth) {
    Frame f;
    auto* content = f.child->widget();
    auto* layout = new QVBoxLayout(content);
    auto* combo = new QComboBox(content);
    auto* grid = new QTableView(content);
    layout->addWidget(combo);
    layout->addWidget(grid);
    QStandardItemModel model(1, 4);
    grid->setModel(&model);
    // Two frame widths are added so the grid's inside is exactly 500 wide, the width the expected
    // values are reckoned from.
    grid->resize(500 + 2 * grid->frameWidth(), 200);

    AdjustComboHeights(f.child);
    EXPECT_EQ(combo->height(), DefaultForm()->editHeight());

    SizeGridColumns(grid, 2, 2);
    const int s = DefaultForm()->scrollBarWidth();
    // The same rule as GridColumnWidths: with a 16 scroll bar, (500-16-11)/5 is 94.6, which rounds
    // to 95, and less one gives 94; the wide column takes 500 - 3*94 - 16 - 4 - 12 = 186.
    const int other = int(std::nearbyint((500 - s - 11) / 5.0)) - 1;
    EXPECT_EQ(grid->columnWidth(0), other);
    EXPECT_EQ(grid->columnWidth(1), 500 - 3 * other - s - 4 - 12);
}
