#pragma once

#include <QString>
#include <functional>

#include "tolvenix/db/cursor.h"

namespace tolvenix {

// Waits the given milliseconds between two tries for a lock (the thread sleeps unless
// replaced, e.g. by a test that counts the waits).
using LockWait = std::function<void(int ms)>;
LockWait DefaultLockWait();

// The name this workstation gives as the holder of a lock: the logged-on employee and the
// computer, at most 50 characters.
QString LockHolderName();

// `BillingLockEdit`: puts the current row into edit, trying `tries` times (0 counts as 1) with a
// wait of a second after each refused try. A row held elsewhere gives false and `holder` the
// name the holder left beside the lock (empty when none); any other failure is the status.
db::Result<bool> BillingLockEdit(db::Cursor& table, int tries, QString* holder,
                                 const LockWait& wait);

// The billing lock: a record lock on the first row of MultiUserLocks, with a small file beside
// the table that names its holder while it is held.
class BillingLock {
public:
    explicit BillingLock(QString locksPath, LockWait wait = DefaultLockWait());
    ~BillingLock();
    BillingLock(const BillingLock&) = delete;
    BillingLock& operator=(const BillingLock&) = delete;

    // `LockBilling`: true when held. A refusal shows "Unable to lock billing record..." with the
    // holder's name. The first row is made when the file has none.
    bool Lock();
    // `UnlockBilling`.
    void Unlock();
    bool held() const { return m_held; }

    // The file beside the lock table that names the holder.
    static QString HolderFile(const QString& locksPath);

private:
    QString m_path;
    LockWait m_wait;
    std::unique_ptr<db::Cursor> m_cursor;
    bool m_held = false;
};

}  // namespace tolvenix
