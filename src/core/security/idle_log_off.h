#pragma once

#include <QtGlobal>

namespace tolvenix {

// The idle time before the sign-on window opens by itself. Idle time is measured on the
// monotonic clock, so a change of the wall clock (or of the hour) neither triggers nor delays it.
class IdleLogOff {
public:
    IdleLogOff();

    // LOG_OFF minutes of the practice; 0 or less means never.
    void setLogOffMinutes(int minutes);
    qint64 logOffLimitSeconds() const { return m_limitSeconds; }

    // A key, system character or mouse move.
    void recordActivity();

    // True when the idle time exceeds the limit (whole seconds, as the one-second tick sees it).
    bool isDue() const;

private:
    qint64 m_limitSeconds = 0;
    qint64 m_lastActivityMs = 0;
};

}  // namespace tolvenix
