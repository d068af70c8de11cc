/*
 * Provides the process-wide Clock: the system clock unless another is installed. TestClock
 * installs itself when built and, if still installed, removes itself when destroyed.
 */
#include "core/shell/clock.h"

#include <QElapsedTimer>

namespace tolvenix {
namespace {

class SystemClock : public Clock {
public:
    SystemClock() { m_timer.start(); }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    qint64 monotonicMs() const override { return m_timer.elapsed(); }

private:
    QElapsedTimer m_timer;
};

Clock* g_installed = nullptr;

}  // namespace

Clock& Clock::instance() {
    static SystemClock system;
    return g_installed ? *g_installed : system;
}

void Clock::install(Clock* clock) { g_installed = clock; }

TestClock::TestClock(QDateTime start) : m_now(std::move(start)) { install(this); }

TestClock::~TestClock() {
    // Uninstalls only when this clock is still the installed one, so a clock installed later stays
    // in place.
    if (&Clock::instance() == this) install(nullptr);
}

void TestClock::advanceMs(qint64 ms) {
    m_now = m_now.addMSecs(ms);
    m_monotonic += ms;
}

}  // namespace tolvenix
