#include "core/maintenance/maintenance_run.h"

#include <QFile>

#include "core/maintenance/maintenance_run_record.h"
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

// The run as the menu names it.
QString runName(MaintenanceMode mode) {
    switch (mode) {
        case MaintenanceMode::Pack:
            return MaintenanceText::kPackData;
        case MaintenanceMode::Rebuild:
            return MaintenanceText::kRebuildFiles;
        case MaintenanceMode::Reindex:
            break;
    }
    return MaintenanceText::kRebuildIndexes;
}

}  // namespace

bool MaintenanceRun::RefusedBySystem(const db::Status& status) {
    switch (status.kind()) {
        case db::ErrorKind::Io:
        case db::ErrorKind::DiskFull:
        case db::ErrorKind::Locked:
        case db::ErrorKind::InUse:
        case db::ErrorKind::ReadOnly:
            return true;
        default:
            return false;
    }
}

namespace {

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
    m_billLinesCutShort = false;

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
        const QString practiceFile = fileNameOf(m_tables, TableNo::Firm);
        Messages::error(refusedAsInUse(s) ? MaintenanceText::InUseElsewhereMessage(practiceFile)
                                          : MaintenanceText::CouldNotOpenExclusively(practiceFile) +
                                                ' ' + QString::fromStdString(s.message()));
        failed = true;
    }
    // A rebuild of the bill lines ends with the balance reset, and the tables copied before it
    // already carry totals the reset will replace: killed on the way, the run leaves the reset
    // owed to the next opening.
    const QString lines = m_tables.tableFile(TableNo::Tran);
    const bool resetDue = !failed && mode == MaintenanceMode::Rebuild && m_hooks.resetBalances &&
                          ticked[size_t(TableNo::Tran - 1)] && QFile::exists(lines);
    if (resetDue) {
        if (db::Status s = WorkFiles::MarkResetOwed(lines, m_tables.fileSystem()); !s) {
            Messages::error(QString::fromStdString(s.message()));
            failed = true;
        }
    }
    const QString practiceFile = m_tables.tableFile(TableNo::Firm);
    QList<int> tables;
    for (int table = TableNo::Firm + 1; table <= TableNo::Count; ++table)
        if (ticked[size_t(table - 1)] && QFile::exists(m_tables.tableFile(table))) tables << table;
    // Killed between two tables, the run leaves no marker of its own: this record tells the
    // next opening how far it got.
    MaintenanceRunRecord progress(m_tables.fileSystem(), practiceFile, runName(mode),
                                  int(tables.size()));
    const auto noted = [&failed](const db::Status& s) {
        if (s) return;
        Messages::error(QString::fromStdString(s.message()));
        failed = true;
    };
    // Only under the hold: without it the record may be another program's run's.
    const bool held = !failed;
    if (held) noted(progress.begin());
    for (int i = 0; !failed && i < tables.size(); ++i) {
        m_record = &progress;
        m_recordDone = i + 1;
        m_recordTable = WorkFiles::FileNameOf(m_tables.tableFile(tables[i]));
        m_recordNoted = false;
        m_recordFailure = {};
        if (processTable(tables[i]) == Outcome::Failed)
            failed = true;
        else
            noteTableComplete();
        noted(m_recordFailure);
    }
    m_record = nullptr;
    if (held) noted(progress.end());
    // The replacements' finishes made without a sync last from here on.
    if (db::Status s = WorkFiles::SyncFolder(practiceFile, m_tables.fileSystem()); !s) {
        Messages::error(QString::fromStdString(s.message()));
        failed = true;
    }

    // Closing steps, whichever way the run ended.
    if (bookSuspended && m_hooks.resumeAppointmentBook) m_hooks.resumeAppointmentBook();
    // Rebuilt bill lines carry no totals of their own: the balances follow them even when a
    // later table failed. Lines cut short by unreadable rows are not all there are: the user
    // decides whether the totals follow the lines copied.
    bool resetFromLines = m_billLinesRebuilt;
    if (m_billLinesCutShort && m_hooks.resetBalances) {
        const QString linesFile = fileNameOf(m_tables, TableNo::Tran);
        resetFromLines = Messages::confirm(MaintenanceText::ResetFromCutLinesQuestion(linesFile),
                                           MessageButtons::OkCancel) == MessageAnswer::Ok;
        if (!resetFromLines)
            Messages::warning(MaintenanceText::ResetSkippedForCutLinesMessage(linesFile));
    }
    if (resetFromLines && m_hooks.resetBalances && !m_hooks.resetBalances()) {
        failed = true;
        if (db::Status s = WorkFiles::NoteResetUnfinished(lines, m_tables.fileSystem()); !s)
            Messages::statusError(s);
    }
    // Without a reset from the lines the totals are as the copies left them; a reset that
    // failed stays owed.
    if (resetDue && !resetFromLines) {
        if (db::Status s = WorkFiles::ClearResetOwed(lines, m_tables.fileSystem()); !s) {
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
        db::Status read = opened;
        int rowCount = 0;
        if (read) {
            db::Cursor* cursor = m_tables.cursor(table);
            read = cursor->last();
            if (read) read = cursor->first();
            // Only the progress bar's length: the copy counts the rows it reads itself.
            if (auto count = cursor->recordCount(); read && count.ok()) rowCount = int(*count);
        }
        m_tables.close(table);
        // A read the system refused says nothing of the table's bytes: nothing is touched.
        if (RefusedBySystem(read)) {
            Messages::error(MaintenanceText::CopyFailedMessage(
                fileName, QString::fromStdString(read.message())));
            restoreTable(table, wasOpen, filter);
            return Outcome::Failed;
        }
        const bool readable = read.ok();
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
    const auto stop = [this](const db::Status& s) {
        m_progress.setBusy(false);
        Messages::statusError(s);
        return Outcome::Failed;
    };
    if (db::Status s = settleLeftoverWorkSet(work); !s) return stop(s);
    const std::string cdx = db::findTableFile(fs, base.toStdString(), "cdx");
    const bool replaces = !cdx.empty();
    db::Status s;
    if (replaces) {
        s = WorkFiles::BeginReplacement(work, path, false, fs);
        if (s) s = fs.rename(cdx, (work + QStringLiteral(".cdx")).toStdString());
    }
    // The new tags are proved against the rows' keys as they are built.
    if (s) s = m_tables.createTableAndIndexes(table);
    if (s && replaces) s = WorkFiles::CompleteReplacement(work, path, fs);
    if (s && replaces) noteTableComplete();
    if (!s && !replaces) return stop(s);
    if (!s) {
        m_progress.setBusy(false);
        return undoReplacement(table, work, QString::fromStdString(s.message()));
    }
    if (replaces) s = WorkFiles::FinishReplacement(work, fs);
    if (!s) return stop(s);
    m_progress.setBusy(false);
    return Outcome::Done;
}

MaintenanceRun::Outcome MaintenanceRun::undoReplacement(int table, const QString& work,
                                                        const QString& reason) {
    m_tables.close(table);
    const QString path = m_tables.tableFile(table);
    const QString fileName = WorkFiles::FileNameOf(path);
    const db::Status undone = WorkFiles::UndoReplacement(work, path, m_tables.fileSystem());
    Messages::error(undone ? MaintenanceText::CopyFailedMessage(fileName, reason)
                           : MaintenanceText::UndoFailedMessage(
                                 fileName, reason, QString::fromStdString(undone.message())));
    return Outcome::Failed;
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

void MaintenanceRun::noteTableComplete() {
    if (!m_record || m_recordNoted) return;
    m_recordNoted = true;
    m_recordFailure = m_record->finished(m_recordDone, m_recordTable);
}

QString MaintenanceRun::workBase(int table) const {
    return WorkFiles::WorkBase(m_tables.tableFile(table));
}

}  // namespace tolvenix
