#pragma once

#include <QList>
#include <QRect>
#include <QSize>
#include <optional>

namespace tolvenix {

// The measures of the main window that child windows are laid out by. The client area is the
// main window's central area, with the speed-button bar across its top.
struct FrameMeasures {
    int screenWidth = 0;
    QSize mainClient;    // the main window's client area
    int mainHeight = 0;  // the main window's outer height
    QRect bar;           // the speed-button bar, in client coordinates
};

// The window being placed: a child of the main window or a window of its own, and how much its
// frame adds to its client area.
struct PlacedWindow {
    bool isChild = true;
    QSize size;        // its current outer size
    QSize frameExtra;  // outer size minus client size
};

// Whether a window set up with a content panel of the given width fills the space below the bar.
bool FillsBelowBar(int screenWidth, std::optional<int> panelWidth);

// The outer rectangle of a window that is being set up (in the main window's client coordinates
// for a child, screen coordinates otherwise).
QRect SizeChildRect(const FrameMeasures& frame, const PlacedWindow& window,
                    std::optional<QSize> panel, std::optional<int> statusBarHeight);

// The top-left corner that centres a window below the speed-button bar.
QPoint CenterChildPos(const FrameMeasures& frame, const PlacedWindow& window);

struct ContentPanelPlacement {
    QRect panel;                  // in the window's client coordinates
    bool workspaceColour = true;  // else the button-face colour
    bool raisedBevel = true;
};

// Centres a content panel in a window's client area. `statusBar` is the status line's top and
// height; `inner` is the size of the control the panel takes its size from, when given.
ContentPanelPlacement CenterContentPanelRect(const FrameMeasures& frame, QSize windowClient,
                                             QSize panel, std::optional<QRect> statusBar,
                                             std::optional<QSize> inner);

// Column widths that spread a grid's client width over its columns; `wideColumn` counts from 1.
QList<int> GridColumnWidths(int columns, int clientWidth, int scrollBarWidth, int wideColumn,
                            double weight);

}  // namespace tolvenix
