#include "core/maintenance/dbase_conversion.h"

#include <QFile>
#include <QScopeGuard>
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

QString DBaseConversion::dbaseFile(int table) const {
    return findFile(WorkFiles::BaseOf(m_dataDir + TableFileName(m_dataPrefix, table)), "dbf");
}

db::Status DBaseConversion::holdPractice() {
    m_tables.close(TableNo::Firm);
    const QString firm = dbaseFile(TableNo::Firm);
    // A practice record of the current kind is held as every run holds it.
    if (firm.isEmpty()) return m_tables.open(TableNo::Firm, {db::AccessMode::Exclusive, false});
    // One in dBase is held as a file: the hold follows it when it moves aside, where another
    // workstation's opening finds it held while the new record is being made.
    db::FileSystem& fs = m_tables.fileSystem();
    auto file = fs.open(QFile::encodeName(firm).toStdString(), db::OpenMode::ReadOnly);
    if (!file) return file.status();
    if (db::Status s = (*file)->lockOpenMode(db::LockMode::Exclusive); !s) return s;
    m_held = std::move(*file);
    return {};
}

bool DBaseConversion::Run() {
    MaintenanceRunGuard guard;
    if (!guard.active()) return false;
    // The practice is held for the whole run, as by every other run: another workstation's
    // opening would otherwise take the conversion under way for an interrupted one.
    if (db::Status s = holdPractice(); !s) {
        if (s.kind() == db::ErrorKind::InUse || s.kind() == db::ErrorKind::Locked)
            Messages::error(MaintenanceText::InUseElsewhereMessage(
                WorkFiles::FileNameOf(m_tables.tableFile(TableNo::Firm))));
        else
            Messages::statusError(s);
        return false;
    }
    const auto released = qScopeGuard([this] {
        m_held.reset();
        m_tables.close(TableNo::Firm);
    });
    m_progress.setCaption(MaintenanceText::kConverting);
    m_progress.setBarVisible(true);
    // The practice record last: the hold on it stands until its new table is in place.
    QList<int> order;
    for (int table = TableNo::Firm + 1; table <= TableNo::Count; ++table) order << table;
    order << TableNo::Firm;
    for (int table : order) {
        const QString dbase = dbaseFile(table);
        if (dbase.isEmpty()) continue;
        if (!convertTable(table, dbase)) return false;
    }
    // Without the new version the next opening would offer the conversion again. The record
    // is held open alone since its conversion (or the start).
    db::Status s;
    if (!m_tables.isOpen(TableNo::Firm))
        s = {db::ErrorKind::Invalid, "The practice record is not held"};
    if (s) {
        db::Cursor& firm = *m_tables.cursor(TableNo::Firm);
        s = firm.first();
        if (s && !firm.isEmpty()) {
            s = firm.edit();
            if (s) s = firm.setNumber("VERSION", kConvertedVersion);
            s = PostOrCancel(firm, s);
        }
    }
    if (!s) Messages::statusError(s);
    return s.ok();
}

bool DBaseConversion::convertTable(int table, const QString& dbasePath) {
    const QString target = m_tables.tableFile(table);
    m_progress.showFile(WorkFiles::FileNameOf(target).toUpper(), FileDescription(table));
    m_progress.setBarPosition(0);
    m_tables.close(table);
    db::FileSystem& fs = m_tables.fileSystem();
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
    const auto moveAside = [&fs](const QString& file, QString* kept) {
        auto moved = WorkFiles::MoveAside(WorkFiles::BaseOf(file), QStringLiteral(".DBASE"), fs);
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
        if (db::Status s = WorkFiles::RenameSet(keptTarget, targetBase, fs); !s)
            Messages::error(MaintenanceText::RenameFailedMessage(
                WorkFiles::FileNameOf(keptTarget), QString::fromStdString(s.message())));
    };
    // A target of another name that is already there (FORMSETUP's FORMS1/FORMS2) is kept aside
    // too, so the new table starts empty and nothing stored is lost.
    bool ok = true;
    if (targetBase.compare(dbaseBase, Qt::CaseInsensitive) != 0 &&
        !WorkFiles::ExistingFiles(targetBase, fs).isEmpty())
        ok = moveAside(target, &keptTarget);
    // The originals move aside under a marker, so a crash before the new table is complete is
    // undone by the next opening (and the conversion then runs again).
    if (ok) {
        auto aside = WorkFiles::FreeAsideName(dbaseBase, QStringLiteral(".DBASE"), fs);
        db::Status s =
            aside.ok() ? WorkFiles::BeginReplacement(*aside, dbasePath, true, fs) : aside.status();
        if (s) {
            kept = *aside;
            s = WorkFiles::RenameSet(dbaseBase, kept, fs);
            // The failure is told below; a move not undone now is undone by the next opening
            // from its marker.
            if (!s) (void)WorkFiles::UndoReplacement(kept, dbasePath, fs);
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
            (void)WorkFiles::DeleteSet(targetBase, fs);
        (void)WorkFiles::UndoReplacement(kept, dbasePath, fs);
        putBackTarget();
        Messages::statusError(s);
        return false;
    };
    if (ok)
        if (db::Status s = m_tables.createTableAndIndexes(table); !s) ok = undo(s);
    if (ok) {
        // The old practice record is read beside the hold on it, which then only keeps
        // others from holding it alone (as an opening that would settle must).
        const bool firm = table == TableNo::Firm && m_held;
        db::Status shared = firm ? m_held->lockOpenMode(db::LockMode::Shared) : db::Status();
        auto from =
            shared ? OpenWorkTable(kept + ".dbf",
                                   firm ? db::AccessMode::ReadOnly : db::AccessMode::Exclusive, fs)
                   : db::Result<std::unique_ptr<db::Cursor>>(shared);
        auto to = db::Cursor::open(target.toStdString(), db::AccessMode::Exclusive, fs);
        db::Status s = !from.ok() ? from.status() : !to.ok() ? to.status() : db::Status();
        if (s) s = copyRows(table, **from, **to);
        if (from.ok()) from->reset();
        if (to.ok()) to->reset();
        if (s) s = WorkFiles::CompleteReplacement(kept, target, fs);
        // The new practice record takes over the hold before the old one's work set is
        // finished: from there on, an opening finds nothing else left to settle.
        if (s && table == TableNo::Firm)
            s = m_tables.open(TableNo::Firm, {db::AccessMode::Exclusive, false});
        if (s) s = WorkFiles::FinishReplacement(kept, fs);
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
        // By this plan a field that cannot be copied stays empty: only a read the system
        // refused fails the row, and with it the conversion.
        if (FieldCopyFailure failure; !plan.copy(from, to, &failure)) {
            to.cancel();
            return failure.refused;
        }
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
