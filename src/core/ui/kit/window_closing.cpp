#include "core/ui/kit/window_closing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include "core/ui/kit/row_button.h"

namespace tolvenix::ui {
namespace {

// The pause before a put-off close is asked again.
constexpr int kCloseRetryMs = 20;

bool ownedBy(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

QAbstractButton* shownButton(QWidget* window, RowButton role) {
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && RowButtonOf(button) == role &&
            button->window() == window->window())
            return button;
    return nullptr;
}

// The close is asked again once no modal window is left. A dialog that refused its Cancel (a
// record its rules refuse, a scan still stopping) is waited for, never asked again: asking it
// again would repeat its refusal every few milliseconds.
void CloseOnceNoModalIsLeft(const QPointer<QWidget>& window) {
    QTimer::singleShot(kCloseRetryMs, window, [window] {
        if (!window || !window->isVisible()) return;
        if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != window) {
            CloseOnceNoModalIsLeft(window);
            return;
        }
        window->close();
    });
}

}  // namespace

bool PutOffCloseUnderModal(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || modal == window) return false;
    QList<QPointer<QWidget>> owned;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top != window && top->isVisible() && top->isModal() && ownedBy(top, window))
            owned << top;
    // Cancelling one dialog can free another: each is held weakly.
    for (const QPointer<QWidget>& top : owned) {
        if (!top || !top->isVisible()) continue;
        if (auto* dialog = qobject_cast<QDialog*>(top.data())) {
            dialog->reject();
        } else {
            top->close();
        }
    }
    CloseOnceNoModalIsLeft(window);
    return true;
}

QAbstractButton* CloseOrCancelButton(QWidget* window) {
    if (!window) return nullptr;
    if (QAbstractButton* close = shownButton(window, RowButton::Close)) return close;
    return shownButton(window, RowButton::Cancel);
}

void CloseByEscape(QWidget* window) {
    if (QAbstractButton* button = CloseOrCancelButton(window)) {
        button->click();
    } else {
        window->close();
    }
}

}  // namespace tolvenix::ui
