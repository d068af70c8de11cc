#pragma once

// Pieces the timed programs share.

#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>

#include "core/shell/messages.h"
#include "tolvenix/db/status.h"

namespace tolvenix::bench {

// Ends a timed program on an error it cannot go past, under the program's name.
[[noreturn]] inline void die(const QString& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(what));
    std::exit(1);
}

inline void check(const db::Status& s) {
    if (!s) die(QString::fromStdString(s.message()));
}

inline double millisecondsOf(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// Wall-clock and CPU time (every thread of the process) of one piece of work.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

inline double processCpuMilliseconds() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

inline Timing timingOf(const std::function<void()>& work) {
    const double cpu = processCpuMilliseconds();
    Timing t;
    t.wallMs = millisecondsOf(work);
    t.cpuMs = processCpuMilliseconds() - cpu;
    return t;
}

// Messages of the runs go to stderr and are answered OK: a benchmark has no one to ask.
class PrintedMessages : public MessagePresenter {
public:
    MessageAnswer present(const Message& message) override {
        std::fprintf(stderr, "message: %s\n", qPrintable(message.text.left(300)));
        return MessageAnswer::Ok;
    }
};

}  // namespace tolvenix::bench
