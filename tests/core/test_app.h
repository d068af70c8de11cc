#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <type_traits>

#include "core/ui/kit/window_handlers.h"

namespace tolvenix::test {

// The one application object of the core tests, made by the first test that needs it as the
// program makes it (its windows close by the program's rule), on the offscreen platform (ctest's environment may not reach a test run by hand). Left to the end of
// the process: destroying it among the other statics crashes.
inline QApplication* EnsureTestApplication() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new ui::ProgramApplication(argc, argv);
    return app;
}

// Runs `act` on the next modal window of type T once it is up, so a test can drive a window
// that the code under test shows with exec(). A dialog still open after the action (a failing
// test) is rejected so the test cannot hang. When none comes up within about two seconds, or
// before its test ends, `act` is not run: a later test's window is never taken for it.
template <class T = QWidget>
void onNextModal(std::type_identity_t<std::function<void(T*)>> act) {
    auto* timer = new QTimer;
    auto tries = std::make_shared<int>(0);
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, test, act = std::move(act)] {
        const bool sameTest = ::testing::UnitTest::GetInstance()->current_test_info() == test;
        auto* modal = qobject_cast<T*>(QApplication::activeModalWidget());
        const bool up = sameTest && modal && modal->isVisible();
        if (!up && sameTest && ++*tries < 400) return;
        timer->stop();
        timer->deleteLater();
        if (!up) return;
        act(modal);
        if (auto* dialog = qobject_cast<QDialog*>(modal); dialog && dialog->isVisible()) {
            QTimer::singleShot(0, dialog, [dialog] {
                if (dialog->isVisible()) dialog->reject();
            });
        }
    });
    timer->start();
}

}  // namespace tolvenix::test
