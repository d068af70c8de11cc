/*
 * The constructor and recordActivity stamp the monotonic time, and isDue compares whole idle
 * seconds with the limit. A limit of 5 minutes is 300 seconds, so isDue is true only after 301
 * seconds.
 */
#include "core/security/idle_log_off.h"

#include "core/shell/clock.h"

namespace tolvenix {

IdleLogOff::IdleLogOff() {
    recordActivity();
}

void IdleLogOff::setLogOffMinutes(int minutes) {
    m_limitSeconds = minutes > 0 ? qint64(minutes) * 60 : 0;
}

void IdleLogOff::recordActivity() {
    m_lastActivityMs = Clock::instance().monotonicMs();
}

bool IdleLogOff::isDue() const {
    if (m_limitSeconds == 0) return false;
    const qint64 idleSeconds = (Clock::instance().monotonicMs() - m_lastActivityMs) / 1000;
    return idleSeconds > m_limitSeconds;
}

}  // namespace tolvenix
