#pragma once

#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "tolvenix/db/bulk_memory.h"

namespace tolvenix {

// What a maintenance run tells its window. Every call has a default that does nothing, so a
// run can go without a window.
class MaintenanceProgress {
public:
    virtual ~MaintenanceProgress() = default;
    virtual void setCaption(const QString& /*caption*/) {}
    // "Rebuilding File:" and "File Description:".
    virtual void showFile(const QString& /*fileName*/, const QString& /*description*/) {}
    // A step text of the balance reset.
    virtual void showStep(const QString& /*text*/) {}
    // The bar and the record counter.
    virtual void setBarVisible(bool /*visible*/) {}
    virtual void setBarMaximum(int /*maximum*/) {}
    virtual void setBarPosition(int /*position*/) {}
    virtual void setProgressText(const QString& /*text*/) {}
    virtual void setBusy(bool /*busy*/) {}
    // Lets the message loop run between records.
    virtual void pump() {}
};

// Paces the progress of a run: a window redrawn for every row costs more than the row, so the
// counter is shown at most about ten times a second, and always at the first and last row.
class ProgressPace {
public:
    bool due(int position, int count) {
        const auto now = std::chrono::steady_clock::now();
        if (position > 1 && position < count && now - m_last < kInterval) return false;
        m_last = now;
        return true;
    }

private:
    static constexpr std::chrono::milliseconds kInterval{100};
    std::chrono::steady_clock::time_point m_last{};
};

// What a run asks of the windows around it: the idle log-off, the appointment book and the
// balance reset at the end of a rebuild. Empty functions are skipped.
struct MaintenanceHooks {
    std::function<bool()> logOffTimerActive;
    std::function<void(bool)> setLogOffTimerActive;
    std::function<void()> recordActivity;
    // Stops the appointment book's timer and closes its employee cursor; true when it did.
    std::function<bool()> suspendAppointmentBook;
    std::function<void()> resumeAppointmentBook;
    // The balance reset without its question; true when it ran through.
    std::function<bool()> resetBalances;
    // The table whose repair the user has already accepted (the opening's question about a
    // table that will not open), 0: none. Its damage is not asked about a second time.
    int repairAccepted = 0;
};

// True while a maintenance run, conversion or balance reset is under way: nothing else may
// be started then.
bool MaintenanceRunActive();

// Marks a run as active for its lifetime; active() is false when another run already is. The
// memory the run's index builds keep for one another goes back when the active guard ends.
class MaintenanceRunGuard {
public:
    MaintenanceRunGuard();
    ~MaintenanceRunGuard();
    MaintenanceRunGuard(const MaintenanceRunGuard&) = delete;
    MaintenanceRunGuard& operator=(const MaintenanceRunGuard&) = delete;
    bool active() const { return m_active; }

private:
    bool m_active;
    std::optional<db::BulkMemoryHold> m_memory;
};

}  // namespace tolvenix
