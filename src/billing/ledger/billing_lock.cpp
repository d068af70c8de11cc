/*
 * Holds the billing lock as a record lock on the first row of the lock table, through a shared
 * cursor that stays open for the object's life. Lock adds that row when the table is empty, then
 * tries to edit it with waits in between. Once the lock is held, Lock writes a holder file that
 * refused workstations read to name who has it. Unlock deletes that file and then cancels the
 * edit. The destructor calls Unlock, so the lock ends when the object does.
 */
#include "billing/ledger/billing_lock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSysInfo>
#include <QThread>

#include "billing/ledger/bill_texts.h"
#include "core/data/engine_failure.h"
#include "core/data/row_post.h"
#include "core/kit/hourglass_cursor.h"
#include "core/security/session.h"
#include "core/shell/messages.h"

namespace tolvenix {

namespace {

constexpr int kBillingLockTries = 8;
constexpr int kLockWaitMs = 1000;
constexpr int kHolderNameLength = 50;

QString readHolder(const QString& locksPath) {
    QFile file(BillingLock::HolderFile(locksPath));
    if (!file.open(QIODevice::ReadOnly)) return {};
    // A UTF-8 character takes up to 4 bytes, so the read allows 200 bytes and then cuts the text
    // to 50 characters.
    return QString::fromUtf8(file.read(kHolderNameLength * 4)).trimmed().left(kHolderNameLength);
}

}  // namespace

LockWait DefaultLockWait() {
    return [](int ms) { QThread::msleep(ulong(ms)); };
}

QString LockHolderName() {
    const QString employee = LogonEmployee().trimmed();
    const QString host = QSysInfo::machineHostName();
    const QString name = employee.isEmpty() ? host : employee + QStringLiteral(" on ") + host;
    return name.left(kHolderNameLength);
}

db::Result<bool> BillingLockEdit(db::Cursor& table, int tries, QString* holder,
                                 const LockWait& wait) {
    HourglassCursor hourglass;
    // The wait follows every refused try, including the last, so 8 tries with 1000 ms waits give
    // up after about 8 seconds.
    tries = std::max(tries, 1);
    for (int attempt = 0; attempt < tries; ++attempt) {
        const db::Status s = table.edit();
        if (s.ok()) return true;
        // Only a lock conflict is retried; any other failure ends the loop and is returned as the
        // status.
        if (s.kind() != db::ErrorKind::Locked) return s;
        // The name is read again on each refusal, so the caller gets the newest holder.
        if (holder) *holder = readHolder(QString::fromStdString(table.table().path()));
        if (wait) wait(kLockWaitMs);
    }
    return false;
}

BillingLock::BillingLock(QString locksPath, LockWait wait)
    : m_path(std::move(locksPath)), m_wait(std::move(wait)) {}

BillingLock::~BillingLock() { Unlock(); }

QString BillingLock::HolderFile(const QString& locksPath) {
    const QFileInfo info(locksPath);
    // Only the last suffix is replaced: /data/locks.dbf becomes /data/locks.own, in the same
    // folder.
    return info.dir().filePath(info.completeBaseName() + QStringLiteral(".own"));
}

bool BillingLock::Lock() {
    // Locking again while the lock is held returns true and does not edit the row a second time.
    if (m_held) return true;
    if (!m_cursor) {
        auto opened = db::Cursor::open(m_path.toStdString(), db::AccessMode::Shared);
        if (!opened) {
            Messages::error(BillText::kBillingLocked);
            return false;
        }
        m_cursor = std::move(*opened);
    }
    db::Status s = m_cursor->first();
    if (s && m_cursor->eof()) {
        // The lock needs a row to lock: a new practice has none yet.
        s = m_cursor->append();
        if (s) s = m_cursor->setNumber("ID", 1);
        if (s = PostOrCancel(*m_cursor, s); s) s = m_cursor->first();
    }
    // A file that cannot be read or written is told as it is, not as a lock held elsewhere.
    if (ReportFailure(s)) return false;
    QString holder;
    auto locked = BillingLockEdit(*m_cursor, kBillingLockTries, &holder, m_wait);
    if (ReportFailure(locked)) return false;
    if (!*locked) {
        Messages::error(BillText::kBillingLocked + holder);
        return false;
    }
    // The lock counts as held even if the name file below cannot be written.
    m_held = true;
    QSaveFile file(HolderFile(m_path));
    if (file.open(QIODevice::WriteOnly)) {
        file.write(LockHolderName().toUtf8());
        // Only the name shown to a workstation kept waiting; the lock holds without it.
        (void)file.commit();
    }
    return true;
}

void BillingLock::Unlock() {
    if (!m_held) return;
    // The file is deleted while the row is still in edit; deleting it afterwards could remove the
    // file that the next holder has just written.
    QFile::remove(HolderFile(m_path));
    m_cursor->cancel();
    m_held = false;
}

}  // namespace tolvenix
