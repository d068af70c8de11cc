#pragma once

// The Qt application a fuzz target needs for fonts and text measuring: the offscreen platform,
// made once before the first input.

#include <QGuiApplication>

namespace tolvenix::fuzz {

inline void StartGuiApplication() {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    // Never destroyed: its teardown at exit leaves font caches that LeakSanitizer would report.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

}  // namespace tolvenix::fuzz
