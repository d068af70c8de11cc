// The copy of one table's old data into a new, empty file: record by record with repairs
// (rebuild) or the live records as they are (pack).
#include <QFile>

#include "core/maintenance/maintenance_record_copy.h"
#include "core/maintenance/maintenance_repairs.h"
#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/maintenance/maintenance_work_table.h"
#include "core/shell/messages.h"

namespace tolvenix {

namespace {

// The shared components the rules on post and the repairs of a table read.
QList<int> helperTables(int table) {
    switch (table) {
        case TableNo::Patient:
        case TableNo::Contact:
        case TableNo::Employee:
            return {TableNo::Lookup};
        case TableNo::Recall:
        case TableNo::Appt:
        case TableNo::Invoice:
            return {TableNo::Patient};
        case TableNo::Code:
            return {TableNo::FeeSchedule, TableNo::FeeDetail};
        case TableNo::Tran:
            return {TableNo::Patient, TableNo::Invoice, TableNo::Code, TableNo::Contact};
        default:
            return {};
    }
}

}  // namespace

db::Result<QList<int>> MaintenanceRun::openHelperTables(int table) {
    QList<int> opened;
    for (int helper : helperTables(table)) {
        if (m_tables.isOpen(helper)) continue;
        // The rules on post and the repairs read it for every row: without it they would
        // refuse each row or find nothing, and the copy would lose or misfile the rows.
        if (db::Status s = m_tables.open(helper, {}); !s) {
            for (int each : opened) m_tables.close(each);
            return s;
        }
        opened << helper;
    }
    return opened;
}

db::Status MaintenanceRun::settleLeftoverWorkSet(const QString& work) {
    db::FileSystem& fs = m_tables.fileSystem();
    auto settled = WorkFiles::SettleWorkSet(work, fs);
    if (!settled.ok()) return settled.status();
    if (!settled->isEmpty()) Messages::information(*settled);
    // A work set without a marker (an older program's) may be the only copy of some data.
    if (WorkFiles::ExistingFiles(work, fs).isEmpty()) return {};
    auto kept = WorkFiles::MoveAside(work, QStringLiteral(".OLD"), fs);
    if (!kept.ok()) {
        return {kept.status().kind(),
                MaintenanceText::RenameFailedMessage(
                    WorkFiles::FileNameOf(work), QString::fromStdString(kept.status().message()))
                    .toStdString()};
    }
    Messages::information(MaintenanceText::LeftoverMovedMessage(*kept));
    return {};
}

// The old set moves to the work base and the new table is built under the table's own name
// (the rules on post write through the practice's own component); the run's marker makes every
// crash point recoverable, and a copy that cannot write puts the old set back.
MaintenanceRun::Outcome MaintenanceRun::copyTable(int table, bool damaged, int rowCount) {
    const QString path = m_tables.tableFile(table);
    const QString base = WorkFiles::BaseOf(path);
    const QString work = workBase(table);
    const bool rebuild = m_mode == MaintenanceMode::Rebuild;
    db::FileSystem& fs = m_tables.fileSystem();
    m_progress.setBarVisible(m_barVisible && !damaged);
    m_progress.setBarMaximum(rowCount);
    m_progress.setBarPosition(0);

    if (db::Status s = settleLeftoverWorkSet(work); !s) {
        Messages::statusError(s);
        return Outcome::Failed;
    }
    // The old index moves with the old data (never deleted first), so the set an undo puts
    // back is whole; the work copy is read without it.
    if (db::Status s = WorkFiles::BeginReplacement(work, path, false, fs); !s) {
        Messages::statusError(s);
        return Outcome::Failed;
    }
    if (db::Status s = WorkFiles::RenameSet(base, work, fs); !s) {
        // The old data goes back where it was; when that fails too, the user is told (the
        // marker left behind makes the next opening put it back).
        const db::Status back = WorkFiles::UndoReplacement(work, path, fs);
        Messages::error(MaintenanceText::RenameFailedMessage(WorkFiles::FileNameOf(path),
                                                             QString::fromStdString(s.message())));
        if (!back) Messages::statusError(back);
        return Outcome::Failed;
    }
    // Without a complete new table the old data goes back where it was.
    const auto undo = [&](const QString& reason) { return undoReplacement(table, work, reason); };
    if (db::Status s = m_tables.createTableAndIndexes(table); !s)
        return undo(QString::fromStdString(s.message()));

    uint32_t declared = 0;
    QStringList repairs;
    auto old = OpenDamagedWorkTable(work + ".dbf", &declared, &repairs, fs);
    if (!old.ok())
        return undo(
            InTableFileNames(QString::fromStdString(old.status().message()), work + ".dbf", path));
    for (QString& repair : repairs) repair = InTableFileNames(repair, work + ".dbf", path);
    if (!repairs.isEmpty()) {
        Messages::show({MessageKind::Warning,
                        MaintenanceText::SalvagedTableMessage(FileDescription(table),
                                                              WorkFiles::FileNameOf(path), repairs),
                        MessageButtons::Ok,
                        {}});
    }
    const auto heldCount = (*old)->recordCount();
    if (!heldCount.ok()) {
        old->reset();
        return undo(InTableFileNames(QString::fromStdString(heldCount.status().message()),
                                     work + ".dbf", path));
    }
    const int held = int(*heldCount);
    // Fewer rows than the header counts: a file cut short, or, past anything a table can hold,
    // a damaged count.
    const bool cutShort = uint64_t(held) < declared;
    const bool countDamaged =
        cutShort && uint64_t(declared) * (*old)->table().recordLength() > 0x7FFFFFFFu;
    if (rowCount == 0) rowCount = countDamaged ? held : int(declared);
    bool complete = false;
    uint32_t lastRead = 0;
    m_stopFailure = {};
    m_damagedRows = 0;
    if (rebuild) {
        // As for a pack, the rows go in large blocks and the tags are built at the end: the
        // rules on post and the repairs seek other tables only.
        if (db::Status s = m_tables.open(table, {db::AccessMode::Exclusive, false, true}); !s) {
            old->reset();
            return undo(QString::fromStdString(s.message()));
        }
        const auto helpers = openHelperTables(table);
        if (!helpers.ok()) {
            old->reset();
            m_tables.close(table);
            return undo(QString::fromStdString(helpers.status().message()));
        }
        db::Cursor& fresh = *m_tables.cursor(table);
        // The balance reset that ends the run adds every line into the totals afresh (and
        // makes the bills they name): adding each one as it is copied would do it twice.
        if (table == TableNo::Tran && m_hooks.resetBalances) fresh.setBeforePost({});
        db::Status bulk = fresh.table().beginBulkAppend();
        complete = copyRecords(table, **old, fresh, damaged, rowCount, &lastRead) && !cutShort;
        if (bulk) bulk = fresh.table().endBulkAppend();
        for (int helper : *helpers) m_tables.close(helper);
        m_tables.close(table);
        if (bulk && m_stopFailure.ok()) bulk = reindexNewTable(path);
        if (!bulk && m_stopFailure.ok()) m_stopFailure = bulk;
    } else {
        // The rows go in large blocks without their keys; the tags are built from the sorted
        // keys once every row is written.
        auto fresh = db::Cursor::open(path.toStdString(), db::AccessMode::Exclusive,
                                      m_tables.fileSystem(), db::IndexOpen::Ignore);
        if (!fresh.ok()) {
            old->reset();
            return undo(QString::fromStdString(fresh.status().message()));
        }
        db::Status bulk = (*fresh)->table().beginBulkAppend();
        complete = copyRecords(table, **old, **fresh, damaged, rowCount, &lastRead) && !cutShort;
        if (bulk) bulk = (*fresh)->table().endBulkAppend();
        fresh->reset();
        if (bulk && m_stopFailure.ok()) bulk = reindexNewTable(path);
        if (!bulk && m_stopFailure.ok()) m_stopFailure = bulk;
    }
    // A cursor whose read failed stands on no row: the copy stopped after the last row read.
    const int stoppedAt = cutShort ? held + 1 : int(lastRead) + 1;
    old->reset();
    m_tables.close(table);
    if (!m_stopFailure.ok())
        return undo(
            InTableFileNames(QString::fromStdString(m_stopFailure.message()), work + ".dbf", path));
    // The reindex proved the new index against the new rows' keys. The rules on post of a
    // rebuild may have written the tables they read: those changes last with the new set.
    QStringList helperFiles;
    if (rebuild)
        for (int helper : helperTables(table)) helperFiles << m_tables.tableFile(helper);
    if (db::Status s = WorkFiles::CompleteReplacement(work, path, fs, helperFiles); !s)
        return undo(QString::fromStdString(s.message()));
    noteTableComplete();
    // Lines cut short by unreadable rows, or left out as damaged, are not all the lines there
    // are: totals rebuilt from them would drop the rest. A damaged count alone lost no row.
    if (rebuild && table == TableNo::Tran) {
        if ((complete || countDamaged) && m_damagedRows == 0)
            m_billLinesRebuilt = true;
        else
            m_billLinesCutShort = true;
    }

    if (complete && m_damagedRows > 0) {
        // The rows left out are only in the old data, as for a copy that stopped.
        const QString keptBase = keepOldData(work);
        Messages::error(MaintenanceText::DamagedRowsLeftOutMessage(WorkFiles::FileNameOf(path),
                                                                   m_damagedRows, keptBase));
        return Outcome::Done;
    }
    if (!complete) {
        // The rows after the unreadable one exist only in the old data.
        const QString keptBase = keepOldData(work);
        Messages::error(
            countDamaged
                ? MaintenanceText::CountDamagedMessage(WorkFiles::FileNameOf(path), held, keptBase)
                : MaintenanceText::CopyStoppedMessage(WorkFiles::FileNameOf(path), stoppedAt,
                                                      int(declared), keptBase));
        return Outcome::Done;
    }
    if (db::Status s = WorkFiles::FinishReplacement(work, fs); !s) Messages::statusError(s);
    return Outcome::Done;
}

QString MaintenanceRun::keepOldData(const QString& work) {
    db::FileSystem& fs = m_tables.fileSystem();
    auto kept = WorkFiles::MoveAside(work, QStringLiteral(".OLD"), fs);
    if (kept.ok()) {
        if (db::Status s = WorkFiles::FinishReplacement(work, fs); !s) Messages::statusError(s);
        return *kept;
    }
    // Left under the work name, without the marker by which an opening would finish the run
    // and delete it: the next run moves it aside before it starts.
    Messages::error(MaintenanceText::RenameFailedMessage(
        WorkFiles::FileNameOf(work), QString::fromStdString(kept.status().message())));
    if (db::Status s = WorkFiles::KeepOldSet(work, fs); !s) Messages::statusError(s);
    return work;
}

db::Status MaintenanceRun::reindexNewTable(const QString& path) {
    auto indexed =
        db::Cursor::open(path.toStdString(), db::AccessMode::Exclusive, m_tables.fileSystem());
    if (!indexed.ok()) return indexed.status();
    // The new table's files are synced together when the replacement completes.
    return (*indexed)->table().reindex(db::Table::IndexSync::WithItsSet);
}

bool MaintenanceRun::copyRecords(int table, db::Cursor& old, db::Cursor& fresh, bool damaged,
                                 int rowCount, uint32_t* lastRead) {
    const bool barShown = m_barVisible && !damaged;
    bool reported = damaged;
    int counter = 0;
    const bool rebuild = m_mode == MaintenanceMode::Rebuild;
    const RecordCopyPlan plan(old, fresh,
                              {table, rebuild, table == TableNo::Tran, false, !rebuild});
    RecordRepairs repairs(table, m_tables);
    ProgressPace pace;
    db::Status moved = old.first();
    while (moved.ok() && !old.eof()) {
        ++counter;
        if (barShown && table == TableNo::ScheduleLock && m_mode == MaintenanceMode::Rebuild) {
            // The locks are dropped.
            m_progress.setBarPosition(rowCount);
            return true;
        }
        if (pace.due(counter, rowCount)) {
            m_progress.pump();
            if (barShown) {
                m_progress.setBarPosition(counter);
                m_progress.setProgressText(QStringLiteral("%1 of %2").arg(counter).arg(rowCount));
            } else {
                m_progress.setProgressText(QStringLiteral("%1 ").arg(counter));
            }
        }
        *lastRead = old.recordNumber();
        copyOneRecord(plan, repairs, table, old, fresh, &reported);
        if (!m_stopFailure.ok()) return false;
        moved = old.next();
    }
    // Only bytes that cannot be read as rows are damage, which the copy stops at as promised;
    // a read the system refused says nothing of the rows after it.
    if (RefusedBySystem(moved)) m_stopFailure = moved;
    return moved.ok();
}

void MaintenanceRun::copyOneRecord(const RecordCopyPlan& plan, RecordRepairs& repairs, int table,
                                   db::Cursor& old, db::Cursor& fresh, bool* reported) {
    const bool rebuild = m_mode == MaintenanceMode::Rebuild;
    // Only a row whose own values cannot be stored is skipped as damaged; any other failure
    // (a write, a lock, a table the rules read, the engine) stops the copy, and the table is
    // left as it was.
    const auto stops = [this, &fresh](const db::Status& s) {
        fresh.cancel();
        m_stopFailure = s;
    };
    // A new row that cannot even be begun stops the copy whatever the cause: no later row
    // would go in either.
    if (db::Status s = fresh.append(); !s) {
        m_stopFailure = s;
        return;
    }
    FieldCopyFailure failure;
    bool ok = plan.copy(old, fresh, &failure);
    if (!failure.refused.ok()) return stops(failure.refused);
    if (ok && rebuild) {
        const db::Result<bool> kept = repairs.repair(fresh);
        if (!kept) return stops(kept.status());
        if (!*kept) {
            fresh.cancel();
            return;
        }
    }
    if (ok) {
        const db::Status posted = fresh.post();
        if (posted.ok()) return;
        // A value the row's field or a total it feeds cannot hold is the row's own damage.
        if (posted.kind() != db::ErrorKind::Overflow) return stops(posted);
        failure.field.clear();
        ok = false;
    }
    fresh.cancel();
    ++m_damagedRows;
    if (!*reported) {
        *reported = true;
        Messages::show({MessageKind::Warning,
                        MaintenanceText::DamagedRecordWarning(
                            FileDescription(table), int(old.recordNumber()), failure.field),
                        MessageButtons::Ok,
                        {}});
    }
}

}  // namespace tolvenix
