#include "core/maintenance/maintenance_run.h"

#include <QFile>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/maintenance/maintenance_work_table.h"
#include "core/shell/messages.h"
#include "tolvenix/db/file_system.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix {

namespace {

QString fileNameOf(PracticeTables& tables, int table) {
    return WorkFiles::FileNameOf(tables.tableFile(table));
}

bool refusedAsInUse(const db::Status& status) {
    return status.kind() == db::ErrorKind::InUse || status.kind() == db::ErrorKind::Locked;
}

}  // namespace

MaintenanceRun::MaintenanceRun(PracticeTables& tables, MaintenanceProgress& progress,
                               MaintenanceHooks hooks)
    : m_tables(tables), m_progress(progress), m_hooks(std::move(hooks)) {}

bool MaintenanceRun::Process(MaintenanceMode mode, const TableTicks& ticked) {
    MaintenanceRunGuard guard;
    if (!guard.active()) return false;
    m_mode = mode;
    m_billLinesRebuilt = false;

    const bool logOffWasActive = m_hooks.logOffTimerActive && m_hooks.logOffTimerActive();
    if (m_hooks.setLogOffTimerActive) m_hooks.setLogOffTimerActive(false);
    m_progress.setCaption(mode == MaintenanceMode::Rebuild ? MaintenanceText::kRebuildFiles
                          : mode == MaintenanceMode::Pack  ? MaintenanceText::kPackingFiles
                                                           : MaintenanceText::kRebuildIndexes);
    m_barVisible = mode == MaintenanceMode::Rebuild;
    m_progress.setBarVisible(m_barVisible);
    m_progress.setBarMaximum(100);
    m_progress.setBarPosition(0);
    const bool bookSuspended = m_hooks.suspendAppointmentBook && m_hooks.suspendAppointmentBook();

    bool failed = false;
    // The practice record's table held exclusively keeps every other workstation out.
    m_tables.close(TableNo::Firm);
    if (db::Status s = m_tables.open(TableNo::Firm, {db::AccessMode::Exclusive}); !s) {
        Messages::error(MaintenanceText::CouldNotOpenExclusively(fileNameOf(m_tables, 1)));
        failed = true;
    }
    // A rebuild of the bill lines ends with the balance reset, and the tables copied before it
    // already carry totals the reset will replace: killed on the way, the run leaves the reset
    // owed to the next opening.
    const QString lines = m_tables.tableFile(TableNo::Tran);
    const bool resetDue = !failed && mode == MaintenanceMode::Rebuild && m_hooks.resetBalances &&
                          ticked[size_t(TableNo::Tran - 1)] && QFile::exists(lines);
    if (resetDue) {
        if (db::Status s = WorkFiles::MarkResetOwed(lines); !s) {
            Messages::error(QString::fromStdString(s.message()));
            failed = true;
        }
    }
    for (int table = TableNo::Firm + 1; !failed && table <= TableNo::Count; ++table) {
        if (!ticked[size_t(table - 1)] || !QFile::exists(m_tables.tableFile(table))) continue;
        if (processTable(table) == Outcome::Failed) failed = true;
    }
    // The replacements' finishes made without a sync last from here on.
    const QString practiceFile = m_tables.tableFile(TableNo::Firm);
    if (db::Status s = WorkFiles::SyncFolder(practiceFile, m_tables.fileSystem()); !s) {
        Messages::error(QString::fromStdString(s.message()));
        failed = true;
    }

    // Closing steps, whichever way the run ended.
    if (bookSuspended && m_hooks.resumeAppointmentBook) m_hooks.resumeAppointmentBook();
    // Rebuilt bill lines carry no totals of their own: the balances follow them even when a
    // later table failed.
    if (m_billLinesRebuilt && m_hooks.resetBalances && !m_hooks.resetBalances()) failed = true;
    // Without a rebuild of the lines the totals are as the copies left them; a reset that
    // failed stays owed.
    if (resetDue && !m_billLinesRebuilt) {
        if (db::Status s = WorkFiles::ClearResetOwed(lines); !s) {
            Messages::error(QString::fromStdString(s.message()));
            failed = true;
        }
    }
    m_tables.close(TableNo::Firm);
    if (db::Status s = m_tables.open(TableNo::Firm, {}); !s) {
        Messages::error(QString::fromStdString(s.message()));
        failed = true;
    }
    if (m_hooks.recordActivity) m_hooks.recordActivity();
    if (m_hooks.setLogOffTimerActive) m_hooks.setLogOffTimerActive(logOffWasActive);
    return !failed;
}

MaintenanceRun::Outcome MaintenanceRun::processTable(int table) {
    db::Cursor* component = m_tables.cursor(table);
    const bool wasOpen = component != nullptr;
    const std::string filter = wasOpen ? component->filter() : std::string();
    const QString fileName = fileNameOf(m_tables, table);
    m_progress.showFile(fileName.toUpper(), FileDescription(table));
    m_progress.pump();

    // The exclusive hold comes first: when it is refused nothing has been touched.
    m_tables.close(table);
    const db::Status opened =
        m_tables.open(table, {db::AccessMode::Exclusive, false, /*ignoreIndex=*/true});
    if (!opened && (refusedAsInUse(opened) || m_mode == MaintenanceMode::Reindex)) {
        Messages::error(refusedAsInUse(opened) ? MaintenanceText::CouldNotOpenExclusively(fileName)
                                               : QString::fromStdString(opened.message()));
        restoreTable(table, wasOpen, filter);
        return Outcome::Failed;
    }

    Outcome outcome = Outcome::Done;
    if (m_mode == MaintenanceMode::Reindex) {
        outcome = reindexTable(table);
    } else {
        // Reading the table through tells whether it is damaged.
        bool readable = opened.ok();
        int rowCount = 0;
        if (readable) {
            db::Cursor* cursor = m_tables.cursor(table);
            readable = cursor->last().ok() && cursor->first().ok();
            if (auto count = cursor->recordCount(); readable && count.ok()) rowCount = int(*count);
        }
        m_tables.close(table);
        if (!readable && table != m_hooks.repairAccepted) {
            if (Messages::show({MessageKind::Warning,
                                MaintenanceText::DamagedFileWarning(FileDescription(table)),
                                MessageButtons::OkCancel,
                                {}}) != MessageAnswer::Ok) {
                return Outcome::Failed;  // the table stays closed
            }
        }
        outcome = copyTable(table, !readable, rowCount);
    }
    if (!restoreTable(table, wasOpen, filter)) outcome = Outcome::Failed;
    return outcome;
}

// The new index is built under the table's own name while the old one waits in the work set,
// so a crash leaves one complete index or the other (see WorkFiles::BeginReplacement).
MaintenanceRun::Outcome MaintenanceRun::reindexTable(int table) {
    m_progress.setBusy(true);
    m_tables.close(table);
    const QString path = m_tables.tableFile(table);
    const QString base = WorkFiles::BaseOf(path);
    const QString work = workBase(table);
    db::FileSystem& fs = m_tables.fileSystem();
    db::Status s = settleLeftoverWorkSet(work);
    const std::string cdx = db::findTableFile(fs, base.toStdString(), "cdx");
    if (s && !cdx.empty()) {
        s = WorkFiles::BeginReplacement(work, path, false, fs);
        if (s) s = fs.rename(cdx, (work + QStringLiteral(".cdx")).toStdString());
    }
    // The new tags are proved against the rows' keys as they are built.
    if (s) s = m_tables.createTableAndIndexes(table);
    if (s && !cdx.empty()) s = WorkFiles::CompleteReplacement(work, path, fs);
    // `s` is told below; what the undo cannot do now, the next opening does from the marker.
    if (!s && !cdx.empty()) (void)WorkFiles::UndoReplacement(work, path, fs);
    if (s && !cdx.empty()) s = WorkFiles::FinishReplacement(work, fs);
    m_progress.setBusy(false);
    if (!s) {
        Messages::statusError(s);
        return Outcome::Failed;
    }
    return Outcome::Done;
}

bool MaintenanceRun::restoreTable(int table, bool wasOpen, const std::string& filter) {
    m_tables.close(table);
    if (!wasOpen) return true;
    db::Status s = m_tables.open(table, {});
    db::Cursor* cursor = s ? m_tables.cursor(table) : nullptr;
    if (cursor && cursor->filter() != filter)
        s = filter.empty() ? cursor->clearFilter() : cursor->setFilter(filter);
    if (!s) Messages::error(QString::fromStdString(s.message()));
    return s.ok();
}

QString MaintenanceRun::workBase(int table) const {
    return WorkFiles::WorkBase(m_tables.tableFile(table));
}

}  // namespace tolvenix
