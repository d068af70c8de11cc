#include "core/ui/kit/result_dialog.h"

#include <QAbstractScrollArea>
#include <QFontMetrics>
#include <algorithm>

namespace tolvenix::ui {

namespace {

// A list, a grid or a text area of the dialog itself (a combo box's drop-down list is a window
// of its own and does not count).
bool holdsScrollArea(const QWidget* dialog) {
    const auto areas = dialog->findChildren<QAbstractScrollArea*>();
    return std::any_of(areas.begin(), areas.end(),
                       [dialog](const QAbstractScrollArea* area) { return area->window() == dialog; });
}

}  // namespace

ResultDialog::ResultDialog(QWidget* parent, int startCode)
    : QDialog(parent), m_startCode(startCode), m_resultCode(startCode) {}

void ResultDialog::closeWith(int resultCode) {
    m_resultCode = resultCode;
    accept();
}

void ResultDialog::showEvent(QShowEvent* event) {
    m_resultCode = m_startCode;
    // Wide enough for the whole caption (drawn bold) beside the title bar's three buttons and
    // icon, so that no window manager shortens it.
    QFont titleFont = font();
    titleFont.setBold(true);
    constexpr int kTitleBarExtras = 4 * 24 + 32;
    const int captionWidth =
        QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    if (width() < captionWidth) resize(captionWidth, height());
    setMinimumWidth(std::max(minimumWidth(), std::min(captionWidth, maximumWidth())));
    // A dialog of fields alone has nothing to gain from a bigger window: its size is fixed, so
    // the window manager draws no resize handle along its bottom edge. One with a list, a grid
    // or a text area stays resizable to show more of it.
    if (!holdsScrollArea(this)) {
        setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        setFixedSize(size().expandedTo(minimumSizeHint()));
    }
    QDialog::showEvent(event);
}

}  // namespace tolvenix::ui
