/*
 * Checks the pure placement rules behind child windows, with no widgets involved. frame() fakes
 * the main window's measures for a given screen width, and child() fakes a window to place. Each
 * test compares the rectangle or flag a rule returns with numbers worked out from those measures.
 */
#include <gtest/gtest.h>

#include "core/shell/child_layout_rules.h"

using namespace tolvenix;

namespace {

// The client is the screen width less 8 by 600, with a 35 high bar across it; frame(1024) gives a
// 1016 by 600 client.
FrameMeasures frame(int screenWidth) {
    FrameMeasures f;
    f.screenWidth = screenWidth;
    f.mainClient = QSize(screenWidth - 8, 600);
    f.mainHeight = 650;
    f.bar = QRect(0, 0, screenWidth - 8, 35);
    return f;
}

// The last size is what the frame adds to a client size, as the panel case shows: 748 by 418
// becomes 756 by 448.
PlacedWindow child(QSize size = {300, 200}) {
    return {true, size, QSize(8, 30)};
}

}  // namespace

TEST(SizeChildForm, WhenTheWindowFillsTheSpaceBelowTheBar) {
    struct Case {
        int screen;
        std::optional<int> panel;
        bool full;
    };
    // At 1024 the boundary lies between panel widths 921 and 922; both 640 cases fill, and without
    // a panel only 640 does.
    const Case cases[] = {
        {640, std::nullopt, true}, {640, 300, true},
        {800, 750, true},          {1024, 750, false},
        {1024, 922, true},         {1024, 921, false},
        {800, 700, false},         {1024, std::nullopt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen << " " << c.panel.value_or(-1));
        EXPECT_EQ(FillsBelowBar(c.screen, c.panel), c.full);
    }
}

TEST(SizeChildForm, FullChildCoversTheClientAreaBelowTheBar) {
    const FrameMeasures f = frame(800);
    const QRect r = SizeChildRect(f, child(), QSize(750, 400), std::nullopt);
    // frame(800) gives a 792 wide client: 792-4 = 788 wide and 600-34-6 = 560 high, starting one
    // pixel above the bar's foot.
    EXPECT_EQ(r, QRect(0, 34, 792 - 4, 600 - 34 - 6));
}

TEST(SizeChildForm, PanelSizedChildIsCentredBelowTheBar) {
    const FrameMeasures f = frame(1024);
    const QRect r = SizeChildRect(f, child(), QSize(750, 400), 20);
    // Client 748 x 418, plus the frame.
    EXPECT_EQ(r.size(), QSize(756, 448));
    EXPECT_EQ(r.left(), (1016 - 756) / 2);
    // Left is (1016-756)/2 = 130; top is 35 + (600-35-448)/2 - 4 = 35 + 58 - 4 = 89, with the half
    // rounded down.
    EXPECT_EQ(r.top(), 35 + (600 - 35 - 448) / 2 - 4);
}

TEST(SizeChildForm, WithoutPanelTheChildTakesTheClientAreaLessMargins) {
    const QRect r = SizeChildRect(frame(1024), child(), std::nullopt, std::nullopt);
    // Here y is 35 because the rule reckons from the client top, where the real-window layout test
    // sees 0.
    EXPECT_EQ(r, QRect(1, 35, 1016 - 6, 600 - 35 - 7));
}

TEST(CenterContentPanel, SmallPanelIsCentredInTheWindowAboveTheStatusLine) {
    const FrameMeasures f = frame(1024);
    const ContentPanelPlacement p = CenterContentPanelRect(f, QSize(700, 400), QSize(500, 300),
                                                           QRect(0, 380, 700, 20), std::nullopt);
    EXPECT_TRUE(p.workspaceColour);
    // The status line starts at 380, so the panel is centred in the 700 by 380 above it:
    // (700-500)/2 = 100 and (380-300)/2 = 40.
    EXPECT_EQ(p.panel, QRect(100, 40, 500, 300));
    EXPECT_TRUE(p.raisedBevel);
}

TEST(CenterContentPanel, LargePanelTakesItsInnerControlsSizeAndLosesItsBevelWhenItOverflows) {
    const FrameMeasures f = frame(800);
    const ContentPanelPlacement p =
        CenterContentPanelRect(f, QSize(600, 400), QSize(750, 300), std::nullopt, QSize(650, 500));
    EXPECT_FALSE(p.workspaceColour);
    EXPECT_EQ(p.panel, QRect(0, 0, 650, 500));
    EXPECT_FALSE(p.raisedBevel);
}

TEST(SizeGridColumns, TheWideColumnTakesWhatTheOthersLeave) {
    // (500-16-11)/5 = 94.6 rounds to 95, and less one gives 94 for each other column; the wide one
    // takes 500 - 3*94 - 16 - 4 - 12 = 186.
    EXPECT_EQ(GridColumnWidths(4, 500, 16, 2, 2), QList<int>({94, 186, 94, 94}));
    // A tie rounds to the even width: 273 / 2 = 136.5 gives 136, less one.
    EXPECT_EQ(GridColumnWidths(2, 300, 16, 1, 1), QList<int>({300 - 135 - 16 - 2 - 12, 135}));
}
