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
    return WorkFiles::DBaseTablesLeft(dataDir, dataPrefix);
}

QString DBaseConversion::dbaseFile(int table) const {
    // A table converted already (by a run that stopped later) is one of ours now.
    const QString file =
        findFile(WorkFiles::BaseOf(m_dataDir + TableFileName(m_dataPrefix, table)), "dbf");
    return !file.isEmpty() && WorkFiles::IsDBaseTable(file) ? file : QString();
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
        m_newFirm.reset();
        m_held.reset();
        m_tables.close(TableNo::Firm);
    });
    // Another workstation may have converted the practice while this one waited at the
    // question: a practice converted is not converted again (its new tables would be taken
    // for dBase ones).
    if (!Pending(m_dataDir, m_dataPrefix)) return true;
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
    // Without the new version the next opening would offer the conversion again. A record
    // converted from dBase has it from its conversion; one of the current kind is held open
    // alone since the start.
    if (m_newFirm) return true;
    db::Status s;
    if (!m_tables.isOpen(TableNo::Firm))
        s = {db::ErrorKind::Invalid, "The practice record is not held"};
    if (s) s = stampVersion(*m_tables.cursor(TableNo::Firm));
    if (!s) Messages::statusError(s);
    return s.ok();
}

db::Status DBaseConversion::stampVersion(db::Cursor& firm) {
    db::Status s = firm.first();
    if (s && !firm.isEmpty()) {
        s = firm.edit();
        if (s) s = firm.setNumber("VERSION", kConvertedVersion);
        s = PostOrCancel(firm, s);
    }
    return s;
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
        // The new table is held alone from its first opening to the end of its conversion (the
        // practice record's to the end of the run); only then is the old practice record, held
        // alone until here, let go to a shared hold to be read beside it. So no opening finds
        // either record free: the practice is held without a gap.
        const bool firm = table == TableNo::Firm && m_held;
        auto to = db::Cursor::open(target.toStdString(), db::AccessMode::Exclusive, fs);
        db::Status s = to.ok() ? db::Status() : to.status();
        if (s && firm) s = m_held->lockOpenMode(db::LockMode::Shared);
        auto from =
            s ? OpenWorkTable(kept + ".dbf",
                              firm ? db::AccessMode::ReadOnly : db::AccessMode::Exclusive, fs)
              : db::Result<std::unique_ptr<db::Cursor>>(s);
        if (s && !from.ok()) s = from.status();
        if (s) s = copyRows(table, **from, **to);
        // The practice record's new version goes in with its rows, through the hold.
        if (s && firm) s = stampVersion(**to);
        if (from.ok()) from->reset();
        if (s) s = WorkFiles::CompleteReplacement(kept, target, fs);
        if (s) s = WorkFiles::FinishReplacement(kept, fs);
        if (s && firm) m_newFirm = std::move(*to);
        if (to.ok()) to->reset();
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
