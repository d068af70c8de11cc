/*
 * Computes where child windows, their content panels and grid columns go, as pure functions of the
 * main window's measures and the given sizes. FillsBelowBar chooses between filling the area under
 * the speed-button bar and centring. SizeChildRect uses that choice and CenterChildPos to get a
 * window's rectangle, and CenterContentPanelRect places the panel inside the window.
 */
#include "core/shell/child_layout_rules.h"

#include <cmath>

namespace tolvenix {
namespace {

bool widerThanNinetyPercent(int width, int screenWidth) {
    // Compares width*10 with screenWidth*9 in 64 bits so the test stays in integers; on a
    // 1000-wide screen, 900 is not wider but 901 is.
    return qint64(width) * 10 > qint64(screenWidth) * 9;
}

}  // namespace

bool FillsBelowBar(int screenWidth, std::optional<int> panelWidth) {
    // Example: an 800-wide panel on an 850 screen fills, since it is over 700 and the screen is
    // under 900.
    if (screenWidth < 700) return true;
    if (!panelWidth) return false;
    return widerThanNinetyPercent(*panelWidth, screenWidth) ||
           (*panelWidth > 700 && screenWidth < 900);
}

QPoint CenterChildPos(const FrameMeasures& f, const PlacedWindow& w) {
    const int barBottom = f.bar.top() + f.bar.height();
    if (w.isChild) {
        // The window is centred in the client width and in the height below the bar, then raised
        // 4: client 800x600, bar bottom 40 and window 400x300 give (200, 40+130-4 = 166).
        return {(f.mainClient.width() - w.size.width()) / 2,
                barBottom + (f.mainClient.height() - barBottom - w.size.height()) / 2 - 4};
    }
    return {(f.screenWidth - w.size.width()) / 2,
            f.mainHeight + f.bar.height() +
                (f.mainClient.height() - f.bar.height() - w.size.height()) / 2 -
                f.mainClient.height() - 8};
}

QRect SizeChildRect(const FrameMeasures& f, const PlacedWindow& w, std::optional<QSize> panel,
                    std::optional<int> statusBarHeight) {
    const int clientW = f.mainClient.width();
    const int clientH = f.mainClient.height();
    const bool full =
        FillsBelowBar(f.screenWidth, panel ? std::optional(panel->width()) : std::nullopt);
    if (full && w.isChild) {
        const int top = f.bar.top() + f.bar.height() - 1;
        return {f.bar.left(), top, clientW - 4, clientH - top - 6};
    }
    if (full) {
        const int left = (f.screenWidth - clientW) / 2;
        const int top = (f.mainHeight - clientH) + f.bar.height() - left;
        return {left, top, clientW, clientH - f.bar.height()};
    }
    if (panel) {
        PlacedWindow sized = w;
        // The outer size is the panel less 2 each way, plus the status bar's height when given,
        // plus the frame.
        sized.size = QSize(panel->width() - 2, panel->height() - 2 + statusBarHeight.value_or(0)) +
                     w.frameExtra;
        return {CenterChildPos(f, sized), sized.size};
    }
    return {1, f.bar.height(), clientW - 6, clientH - f.bar.height() - 7};
}

ContentPanelPlacement CenterContentPanelRect(const FrameMeasures& f, QSize client, QSize panel,
                                             std::optional<QRect> statusBar,
                                             std::optional<QSize> inner) {
    ContentPanelPlacement out;
    const int barH = f.bar.height();
    const int t = statusBar ? statusBar->height() : 0;
    const int bottom = statusBar ? statusBar->top() : client.height();
    // The window's client counts as covering the main area when it is less than one bar height
    // shorter, and the panel is then centred below the bar.
    const bool coversMain = f.mainClient.height() - client.height() < barH;
    QSize p = panel;
    int left = 0;
    int top = 0;
    // A panel no wider than 90% on a screen at least 700 wide is centred on the workspace colour.
    // Otherwise it takes the inner control's size when one is given, is centred only where it
    // fits, and is pinned to 0 where it does not.
    if (!widerThanNinetyPercent(panel.width(), f.screenWidth) && f.screenWidth >= 700) {
        out.workspaceColour = true;
        top = coversMain ? (client.height() - barH - t - p.height()) / 2 + barH
                         : (bottom - p.height()) / 2;
        left = (client.width() - p.width()) / 2;
    } else {
        out.workspaceColour = false;
        if (inner) p = *inner;
        left = p.width() < client.width() ? (client.width() - p.width()) / 2 : 0;
        if (coversMain) {
            top = p.height() < client.height() - barH
                      ? barH + (client.height() - barH - t - p.height()) / 2
                      : 0;
        } else {
            top = p.height() < client.height() ? (client.height() - t - p.height()) / 2 : 0;
        }
    }
    out.panel = QRect(QPoint(left, top), p);
    // The bevel is raised only when the panel's right edge lies within the client width.
    out.raisedBevel = left + p.width() <= client.width();
    return out;
}

QList<int> GridColumnWidths(int columns, int clientWidth, int scrollBarWidth, int wideColumn,
                            double weight) {
    QList<int> widths;
    if (columns <= 0) return widths;
    // Round half to even, as the grid has always done.
    const int other =
        int(std::nearbyint((clientWidth - scrollBarWidth - 11) / (columns + weight - 1))) - 1;
    // Example: 4 columns, client 600, scroll bar 17, weight 2 give 572/5 = 114.4, rounded to 114,
    // then less 1 gives 113.
    int sumOthers = 0;
    for (int i = 1; i <= columns; ++i) {
        widths.append(other);
        if (i != wideColumn) sumOthers += other;
    }
    if (wideColumn >= 1 && wideColumn <= columns) {
        // With wideColumn 2 in that example, 600-339-17-4-12 gives 228 for the wide column.
        widths[wideColumn - 1] = clientWidth - sumOthers - scrollBarWidth - columns - 12;
    }
    return widths;
}

}  // namespace tolvenix
