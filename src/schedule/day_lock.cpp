#include "schedule/day_lock.h"

#include "schedule/appt_rows.h"

namespace tolvenix {

bool DayHeld(const db::Cursor& locks) {
    return locks.state() == db::CursorState::Edit;
}

void ReleaseDayHold(db::Cursor& locks) {
    if (locks.state() != db::CursorState::Browse) locks.cancel();
}

namespace {

db::Result<uint32_t> findOrAdd(db::Cursor& locks, const QString& employee, int ymd) {
    if (locks.indexName() != "KEY") {
        if (db::Status s = locks.setIndex("KEY"); !s) return s;
    }
    const db::IndexKey key = db::IndexKey::text(ScheduleKey(0, employee, ymd));
    if (db::Status s = locks.refresh(); !s) return s;
    auto found = locks.seek(key);
    if (!found) return found.status();
    if (*found) return locks.recordNumber();

    db::Status s = locks.append();
    if (s) s = locks.setNumber("REPEAT", 0);
    if (s) s = locks.setString("EMPLOYEE", employee.toStdString());
    if (s) s = locks.setDate("DATE", JulianOfYmd(ymd));
    if (s) s = locks.post();
    if (!s) {
        locks.cancel();
        return s;
    }
    const uint32_t mine = locks.recordNumber();
    // Another workstation may have appended the same day meanwhile: every one keeps the first
    // row of the key (the earliest appended), so they all meet on one row.
    found = locks.seek(key);
    if (!found) return found.status();
    const uint32_t first = *found ? locks.recordNumber() : mine;
    if (first != mine && locks.goTo(mine)) {
        // Our duplicate is only tidied away: everyone meets on `first` whether it goes or not.
        (void)locks.deleteRecord();
        if (db::Status s = locks.goTo(first); !s) return s;
    }
    return first;
}

}  // namespace

db::Status HoldDay(db::Cursor& locks, const QString& employee, int ymd) {
    ReleaseDayHold(locks);
    auto row = findOrAdd(locks, employee, ymd);
    if (!row) return row.status();
    if (locks.recordNumber() != *row) {
        if (db::Status s = locks.goTo(*row); !s) return s;
    }
    return locks.edit();
}

}  // namespace tolvenix

