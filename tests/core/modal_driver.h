#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

// Runs `act` on the next modal dialog of type T once its event loop is running, so a test can
// drive a dialog that the code under test shows with exec(). A dialog still open after the
// action (a failing test) is rejected so the test cannot hang.
template <class T>
void onNextModal(std::function<void(T*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible()) return;
        timer->stop();
        timer->deleteLater();
        act(dialog);
        if (dialog->isVisible()) {
            QTimer::singleShot(0, dialog, [dialog] {
                if (dialog->isVisible()) dialog->reject();
            });
        }
    });
    timer->start();
}
