#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace tolvenix::test {

// The widget tests share one application object, made by the first test that needs it.
inline QApplication* EnsureTestApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    // Window tests never need a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    // Left to the end of the process: destroying it among the other statics crashes.
    static QApplication* app = new QApplication(argc, argv);
    return app;
}

// Runs `act` on the next modal window as soon as it is up (modal loops block the test); when
// none comes up within about two seconds, `act` gets nullptr.
inline void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, act = std::move(act)] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++*tries < 200) return;
        timer->stop();
        timer->deleteLater();
        act(modal);
    });
    timer->start();
}

}  // namespace tolvenix::test
