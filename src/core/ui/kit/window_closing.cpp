#include "core/ui/kit/window_closing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace tolvenix::ui {
namespace {

// The pause before a put-off close is asked again.
constexpr int kCloseRetryMs = 20;

bool ownedBy(const QWidget* widget, const QWidget* window) {
    for (const QWidget* w = widget; w; w = w->parentWidget())
        if (w == window) return true;
    return false;
}

QString plainText(const QAbstractButton* button) {
    return button->text().remove(QLatin1Char('&'));
}

QAbstractButton* shownButton(QWidget* window, const QString& text) {
    for (auto* button : window->findChildren<QAbstractButton*>())
        if (button->isVisible() && button->isEnabled() && plainText(button) == text &&
            button->window() == window->window())
            return button;
    return nullptr;
}

}  // namespace

bool PutOffCloseUnderModal(QWidget* window) {
    QWidget* modal = QApplication::activeModalWidget();
    if (!window || !modal || modal == window) return false;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == window || !top->isVisible() || !top->isModal() || !ownedBy(top, window))
            continue;
        if (auto* dialog = qobject_cast<QDialog*>(top)) {
            dialog->reject();
        } else {
            top->close();
        }
    }
    QTimer::singleShot(kCloseRetryMs, window, [window = QPointer<QWidget>(window)] {
        if (window && window->isVisible()) window->close();
    });
    return true;
}

QAbstractButton* CloseOrCancelButton(QWidget* window) {
    if (!window) return nullptr;
    if (QAbstractButton* close = shownButton(window, QStringLiteral("Close"))) return close;
    return shownButton(window, QStringLiteral("Cancel"));
}

void CloseByEscape(QWidget* window) {
    if (QAbstractButton* button = CloseOrCancelButton(window)) {
        button->click();
    } else {
        window->close();
    }
}

}  // namespace tolvenix::ui
