#pragma once

#include <QApplication>

// The one QApplication of the window tests (offscreen platform), made on first use and kept.
inline QApplication* guiApp() {
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) return app;
    static int argc = 1;
    static char name[] = "core_tests";
    static char* argv[] = {name, nullptr};
    return new QApplication(argc, argv);
}
