#pragma once

// Pieces the timed programs share.

#include <sys/prctl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QDir>
#include <QString>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <vector>

#include "core/shell/messages.h"
#include "tolvenix/db/status.h"

namespace tolvenix::bench {

// The folders a timed program made for its run: an error removes them, as std::exit skips the
// destructors that would.
inline std::vector<QString>& scratchFolders() {
    static std::vector<QString> folders;
    return folders;
}

// Ends a timed program on an error it cannot go past, under the program's name.
[[noreturn]] inline void die(const QString& what) {
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, qPrintable(what));
    for (const QString& folder : scratchFolders())
        if (!QDir(folder).removeRecursively())
            std::fprintf(stderr, "%s: %s is left\n", program_invocation_short_name,
                         qPrintable(folder));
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

// Wall-clock and CPU time of one piece of work. CPU time counts every thread of the process
// and every program it ran and waited for, so a side that works in threads or in another
// program is counted whole.
struct Timing {
    double wallMs = 0;
    double cpuMs = 0;
};

inline double cpuMillisecondsSoFar() {
    timespec t{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    rusage children{};
    ::getrusage(RUSAGE_CHILDREN, &children);
    const auto ms = [](const timeval& v) { return double(v.tv_sec) * 1000.0 + double(v.tv_usec) / 1e3; };
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6 + ms(children.ru_utime) +
           ms(children.ru_stime);
}

// The clock starts with nothing left for the disk to write (a sync, not timed), so no side pays
// for the writes the one before it left to the system.
inline Timing timingOf(const std::function<void()>& work) {
    ::sync();
    const double cpu = cpuMillisecondsSoFar();
    Timing t;
    t.wallMs = millisecondsOf(work);
    t.cpuMs = cpuMillisecondsSoFar() - cpu;
    return t;
}

// Our index builds ask the system for huge pages for their key arrays and SQLite has no setting
// to ask for them, so a comparison turns them off for the whole process: both sides' memory on
// the same small pages. Call before either side runs.
inline void hugePagesOffForBothSides() {
    if (::prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0) != 0)
        die(QStringLiteral("huge pages cannot be turned off: %1").arg(std::strerror(errno)));
}

// Both ratios of a comparison within the target.
inline bool targetMet(const Timing& ours, const Timing& theirs, double target) {
    return ours.wallMs <= target * theirs.wallMs && ours.cpuMs <= target * theirs.cpuMs;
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
