#include "core/maintenance/dbase_conversion.h"

#include <utility>

#include "core/data/cursor_seek.h"
#include "core/data/data_dictionary.h"
#include "core/data/row_post.h"
#include "core/maintenance/maintenance_record_copy.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/maintenance/maintenance_work_table.h"
#include "core/shell/messages.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {

namespace {

constexpr int kConvertedVersion = 5004;

QString findFile(const QString& base, const char* extension) {
    return QString::fromStdString(
        db::findTableFile(db::FileSystem::posix(), base.toStdString(), extension));
}

}  // namespace

DBaseConversion::DBaseConversion(PracticeTables& tables, MaintenanceProgress& progress,
                                 QString dataDir, QString dataPrefix)
    : m_tables(tables),
      m_progress(progress),
      m_dataDir(std::move(dataDir)),
      m_dataPrefix(std::move(dataPrefix)) {}

bool DBaseConversion::Pending(const QString& dataDir, const QString& dataPrefix) {
    const QString base = dataDir + dataPrefix + QStringLiteral("02");
    return !findFile(base, "mdx").isEmpty() && findFile(base, "cdx").isEmpty();
}

bool DBaseConversion::Run() {
    MaintenanceRunGuard guard;
    if (!guard.active()) return false;
    m_progress.setCaption(MaintenanceText::kConverting);
    m_progress.setBarVisible(true);
    for (int table = TableNo::Firm; table <= TableNo::Count; ++table) {
        const QString dbase =
            findFile(WorkFiles::BaseOf(m_dataDir + TableFileName(m_dataPrefix, table)), "dbf");
        if (dbase.isEmpty()) continue;
        if (!convertTable(table, dbase)) return false;
    }
    m_tables.close(TableNo::Firm);
    // Without the new version the next opening would offer the conversion again.
    db::Status s = m_tables.open(TableNo::Firm, {db::AccessMode::Exclusive, false});
    if (s) {
        db::Cursor& firm = *m_tables.cursor(TableNo::Firm);
        s = firm.first();
        if (s && !firm.isEmpty()) {
            s = firm.edit();
            if (s) s = firm.setNumber("VERSION", kConvertedVersion);
            s = PostOrCancel(firm, s);
        }
    }
    m_tables.close(TableNo::Firm);
    if (!s) Messages::statusError(s);
    return s.ok();
}

bool DBaseConversion::convertTable(int table, const QString& dbasePath) {
    const QString target = m_tables.tableFile(table);
    m_progress.showFile(WorkFiles::FileNameOf(target).toUpper(), FileDescription(table));
    m_progress.setBarPosition(0);
    m_tables.close(table);
    const bool billsWereOpen = m_tables.isOpen(TableNo::Invoice);
    // The lines' aging dates come from their bills: without them nothing is converted.
    if (table == TableNo::Tran && !billsWereOpen)
        if (db::Status s = m_tables.open(TableNo::Invoice, {}); !s) {
            Messages::statusError(s);
            return false;
        }

    const QString targetBase = WorkFiles::BaseOf(target);
    const QString dbaseBase = WorkFiles::BaseOf(dbasePath);
    // Moves the set of a table file aside under the backup name, saying so when it cannot.
    const auto moveAside = [](const QString& file, QString* kept) {
        auto moved = WorkFiles::MoveAside(WorkFiles::BaseOf(file), QStringLiteral(".DBASE"));
        if (moved) {
            *kept = *moved;
            return true;
        }
        Messages::error(MaintenanceText::RenameFailedMessage(
            WorkFiles::FileNameOf(file), QString::fromStdString(moved.status().message())));
        return false;
    };
    QString kept, keptTarget;
    const auto putBackTarget = [&] {
        if (keptTarget.isEmpty()) return;
        // Left under the backup name, the table's rows would be missing from the practice.
        if (db::Status s = WorkFiles::RenameSet(keptTarget, targetBase); !s)
            Messages::error(MaintenanceText::RenameFailedMessage(
                WorkFiles::FileNameOf(keptTarget), QString::fromStdString(s.message())));
    };
    // A target of another name that is already there (FORMSETUP's FORMS1/FORMS2) is kept aside
    // too, so the new table starts empty and nothing stored is lost.
    bool ok = true;
    if (targetBase.compare(dbaseBase, Qt::CaseInsensitive) != 0 &&
        !WorkFiles::ExistingFiles(targetBase).isEmpty())
        ok = moveAside(target, &keptTarget);
    // The originals move aside under a marker, so a crash before the new table is complete is
    // undone by the next opening (and the conversion then runs again).
    if (ok) {
        auto aside = WorkFiles::FreeAsideName(dbaseBase, QStringLiteral(".DBASE"));
        db::Status s =
            aside.ok() ? WorkFiles::BeginReplacement(*aside, dbasePath, true) : aside.status();
        if (s) {
            kept = *aside;
            s = WorkFiles::RenameSet(dbaseBase, kept);
            // The failure is told below; a move not undone now is undone by the next opening
            // from its marker.
            if (!s) (void)WorkFiles::UndoReplacement(kept, dbasePath);
        }
        if (!s) {
            Messages::error(MaintenanceText::RenameFailedMessage(
                WorkFiles::FileNameOf(dbasePath), QString::fromStdString(s.message())));
            putBackTarget();
            ok = false;
        }
    }
    // Without a complete new table the original files come back in place. `s` is told; what
    // the clean-up cannot do now, the next opening does from the replacement's marker.
    const auto undo = [&](const db::Status& s) {
        if (targetBase.compare(dbaseBase, Qt::CaseInsensitive) != 0)
            (void)WorkFiles::DeleteSet(targetBase);
        (void)WorkFiles::UndoReplacement(kept, dbasePath);
        putBackTarget();
        Messages::statusError(s);
        return false;
    };
    if (ok)
        if (db::Status s = m_tables.createTableAndIndexes(table); !s) ok = undo(s);
    if (ok) {
        auto from = OpenWorkTable(kept + ".dbf");
        auto to = db::Cursor::open(target.toStdString(), db::AccessMode::Exclusive);
        db::Status s = !from.ok() ? from.status() : !to.ok() ? to.status() : db::Status();
        if (s) s = copyRows(table, **from, **to);
        if (from.ok()) from->reset();
        if (to.ok()) to->reset();
        if (s) s = WorkFiles::CompleteReplacement(kept, target);
        if (s) s = WorkFiles::FinishReplacement(kept);
        if (!s) ok = undo(s);
    }
    if (table == TableNo::Tran && !billsWereOpen) m_tables.close(TableNo::Invoice);
    return ok;
}

db::Status DBaseConversion::copyRows(int table, db::Cursor& from, db::Cursor& to) {
    auto count = from.recordCount();
    // Only the progress bar's length: a file that cannot be counted fails the walk below.
    const int rows = count.ok() ? int(*count) : 0;
    m_progress.setBarMaximum(rows);
    const RecordCopyPlan plan(from, to, {table, false, false, /*failedFieldStaysEmpty=*/true});
    db::Cursor* bills = m_tables.cursor(TableNo::Invoice);
    int counter = 0;
    ProgressPace pace;
    db::Status moved = from.first();
    for (; moved.ok() && !from.eof(); moved = from.next()) {
        ++counter;
        if (pace.due(counter, rows)) {
            m_progress.setBarPosition(counter);
            m_progress.setProgressText(QStringLiteral("%1 of %2").arg(counter).arg(rows));
            m_progress.pump();
        }
        if (db::Status s = to.append(); !s) return s;
        // By this plan a field that cannot be copied stays empty: no row is refused.
        (void)plan.copy(from, to, nullptr);
        // The row is in insert, and a date field takes any date: these cannot fail.
        if (table == TableNo::Tran) {
            if (to.asDate("USER_DATE") == 0) (void)to.setDate("USER_DATE", to.asDate("DATE"));
            if (to.asDate("AGE_DATE") == 0 && bills) {
                // With no such bill, the date of the row the bills stand on.
                auto found =
                    SeekKey(*bills, "INVOICE", db::IndexKey::number(to.asNumber("INVOICE")));
                if (!found) {
                    to.cancel();
                    return found.status();
                }
                if (!bills->isEmpty()) (void)to.setDate("AGE_DATE", bills->asDate("DATE"));
            }
        }
        if (db::Status s = to.post(); !s) {
            to.cancel();
            return s;
        }
    }
    return moved;
}

}  // namespace tolvenix
