#pragma once

#include <QDateTime>

namespace tolvenix {

// The one source of time (working date, idle log-off, alarms, midnight roll-over, reloads),
// replaceable so tests can advance it.
class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    // Milliseconds on a clock that never jumps (idle times are measured on it).
    virtual qint64 monotonicMs() const = 0;

    static Clock& instance();
    // Installs a clock (nullptr restores the system clock); the caller keeps ownership.
    static void install(Clock* clock);
};

// A clock that stands still until a test moves it.
class TestClock : public Clock {
public:
    explicit TestClock(QDateTime start = QDateTime(QDate(2026, 1, 5), QTime(9, 0)));
    ~TestClock() override;

    QDateTime now() const override { return m_now; }
    qint64 monotonicMs() const override { return m_monotonic; }
    void advanceMs(qint64 ms);
    void setNow(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
    qint64 m_monotonic = 1'000'000;
};

}  // namespace tolvenix
