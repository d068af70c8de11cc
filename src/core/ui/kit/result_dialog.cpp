#include "core/ui/kit/result_dialog.h"

#include "core/ui/kit/window_closing.h"
#include "platform/widgets/fixed_size.h"

#include <QApplication>
#include <QFontMetrics>
#include <QTimer>
#include <algorithm>

namespace tolvenix::ui {

ResultDialog::ResultDialog(QWidget* parent, int startCode)
    : QDialog(parent), m_startCode(startCode), m_resultCode(startCode) {}

void ResultDialog::closeWith(int resultCode) {
    m_resultCode = resultCode;
    accept();
}

bool ResultDialog::event(QEvent* event) {
    if (event->type() == QEvent::Close && PutOffCloseUnderModal(this)) {
        event->ignore();
        return true;
    }
    return QDialog::event(event);
}

void ResultDialog::showEvent(QShowEvent* event) {
    m_resultCode = m_startCode;
    if (QWidget* active = QApplication::activeWindow(); active != this) m_openedFrom = active;
    // Wide enough for the whole caption (drawn bold) beside the title bar's three buttons and
    // icon, so that no window manager shortens it.
    QFont titleFont = font();
    titleFont.setBold(true);
    constexpr int kTitleBarExtras = 4 * 24 + 32;
    const int captionWidth =
        QFontMetrics(titleFont).horizontalAdvance(windowTitle()) + kTitleBarExtras;
    if (width() < captionWidth) resize(captionWidth, height());
    setMinimumWidth(std::max(minimumWidth(), std::min(captionWidth, maximumWidth())));
    platform::FixSizeUnlessItHoldsAList(*this);
    QDialog::showEvent(event);
}

void ResultDialog::hideEvent(QHideEvent* event) {
    QDialog::hideEvent(event);
    // After the window system has handed the activation to the owner.
    QTimer::singleShot(0, this, [from = m_openedFrom] {
        if (from && from->isVisible() && QApplication::activeWindow() != from) {
            from->raise();
            from->activateWindow();
        }
    });
    m_openedFrom = nullptr;
}

}  // namespace tolvenix::ui
