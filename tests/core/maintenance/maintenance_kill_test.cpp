// Rebuild Data killed part way (a child process ends on the spot at a change to a file): once
// the practice is opened again, the patient, bill and guarantor totals are all as before the
// run, or the opening says the run was interrupted and finishes its balance reset, so they are
// all as a finished run leaves them. Never a mix.
//
// The kill points are a sample of the run's changes (the seed is printed; TOLVENIX_CRASH_SEED=n
// repeats one), so the test stays short on a busy machine. The whole loop, every change in
// turn, runs with TOLVENIX_CRASH_STEPS=all (several minutes), as the other crash loops do:
//   TOLVENIX_CRASH_STEPS=all build/tests/core/core_tests --gtest_filter='RebuildKill.*'
// The renames of the runs' own work files are cut one by one in maintenance_crash_test.cpp.
#include <sys/wait.h>
#include <unistd.h>

#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "db/crashing_child.h"
#include "stale_billing_practice.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

enum class KillPoint { AfterRecord, AfterTable, BeforeRecord };

class RebuildKill : public StaleBillingPractice {
protected:
    // A program of its own that opens the practice and runs `run` until it is killed at change
    // `killAt` (it exits 1 when the run finished first, 3 when it failed or did not open).
    template <class Run>
    pid_t startKilledAt(int killAt, const Run& run) {
        const pid_t child = ::fork();
        if (child == 0) {
            InformationOnly quiet;
            db::FaultInjectingFileSystem faults;
            auto files = openPractice(faults);
            if (files->StartupFailed) ::_exit(3);
            faults.crashAtChange(killAt);
            ::_exit(run(*files) ? 1 : 3);
        }
        return child;
    }
};

TEST_F(RebuildKill, TheTotalsAreAllOldOrTheInterruptedRunIsReportedAndFinished) {
    const std::vector<QStringList> before = totals();
    // A finished run, through a file system that counts its changes.
    const int changes = changesOf([this](TFileForm& files) { return rebuildBilling(files); });
    ASSERT_FALSE(HasFailure());
    const std::vector<QStringList> after = totals();
    ASSERT_EQ(after.size(), 4u);
    for (size_t i = 0; i < after.size(); ++i) ASSERT_NE(before[i], after[i]) << i;
    ASSERT_GT(changes, 10);

    bool finished = false;
    for (int killAt : killPoints(changes, 8)) {
        SCOPED_TRACE("killed at change " + std::to_string(killAt) + " of " +
                     std::to_string(changes));
        putPristineBack();
        const pid_t child =
            startKilledAt(killAt, [this](TFileForm& files) { return rebuildBilling(files); });
        ASSERT_GE(child, 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status) && (WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 1))
            << "the run failed without a kill: " << status;
        finished = WEXITSTATUS(status) == 1;
        const bool owed = WorkFiles::ResetOwed(tablePath(TableNo::Tran));
        // The dead child's hold on its files may outlive it by a moment: the next opening is
        // another workstation's, after the child has let go of every table.
        for (int table = 1; table <= TableNo::Count; ++table) {
            if (!QFile::exists(tablePath(table))) continue;
            (void)db::testing::openOnceLetGo(QFile::encodeName(tablePath(table)).toStdString(),
                                             db::AccessMode::Exclusive, 500);
        }

        InformationOnly messages;
        ASSERT_FALSE(openPractice()->StartupFailed);
        const std::vector<QStringList> now = totals();
        EXPECT_TRUE(now == before || now == after);
        EXPECT_FALSE(WorkFiles::ResetOwed(tablePath(TableNo::Tran)))
            << messages.texts().join('\n').toStdString();
        // The run left a reset owed exactly when it had begun to change the totals: the
        // opening said so and finished it.
        EXPECT_EQ(messages.texts().contains(MaintenanceText::kInterruptedResetMessage), owed);
        if (owed || finished) {
            EXPECT_EQ(now, after);
        }
    }
    EXPECT_TRUE(finished) << "the last change did not end the run";
}

// A reset that ended on a full disk was not interrupted: it is owed, and the next opening says
// it is still owed (not that a run was interrupted) before it resets the balances.
TEST_F(RebuildKill, AResetRefusedByAFullDiskIsSaidToBeStillOwed) {
    {
        ScriptedMessages told;
        db::FaultInjectingFileSystem full;
        auto files = openPractice(full);
        ASSERT_FALSE(files->StartupFailed);
        full.injectAt(1, db::FaultInjectingFileSystem::Fault::DiskFull, /*sticky=*/true);
        EXPECT_FALSE(RunBalanceReset(*files, false, m_windows));
        full.clear();
        EXPECT_TRUE(told.lastText().contains("disk")) << told.lastText().toStdString();
    }
    ASSERT_TRUE(WorkFiles::ResetOwed(tablePath(TableNo::Tran)));
    const std::vector<QStringList> stale = totals();

    InformationOnly messages;
    ASSERT_FALSE(openPractice()->StartupFailed);
    EXPECT_TRUE(messages.texts().contains(MaintenanceText::kUnfinishedResetMessage))
        << messages.texts().join('\n').toStdString();
    EXPECT_FALSE(messages.texts().contains(MaintenanceText::kInterruptedResetMessage));
    EXPECT_FALSE(WorkFiles::ResetOwed(tablePath(TableNo::Tran)));
    EXPECT_NE(totals(), stale);
}

// Killed between two tables, a run leaves no marker of a table (the first is done, the second
// not begun), yet the opening says how far it got: killed once the run's record says the first
// table is done, killed the moment the first table's work files are gone, before anything
// else is written, and killed after the first table's completion mark but before the record
// counts it (the first table counts as done every way).
TEST_F(RebuildKill, ARunKilledBetweenTwoTablesIsTold) {
    const std::pair<MaintenanceMode, QString> runs[] = {
        {MaintenanceMode::Pack, MaintenanceText::kPackData},
        {MaintenanceMode::Reindex, MaintenanceText::kRebuildIndexes}};
    TableTicks ticks{};
    for (int table : {TableNo::Patient, TableNo::Invoice, TableNo::Tran})
        ticks[size_t(table - 1)] = true;
    const std::string firstDone =
        (WorkFiles::WorkBase(tablePath(TableNo::Patient)) + ".done").toStdString();
    for (const auto& [mode, name] : runs)
        for (const KillPoint point :
             {KillPoint::AfterRecord, KillPoint::AfterTable, KillPoint::BeforeRecord}) {
            const bool afterRecord = point == KillPoint::AfterRecord;
            SCOPED_TRACE(name.toStdString() + (afterRecord                        ? " after the record"
                                               : point == KillPoint::AfterTable ? " after the table"
                                                                                : " before the record"));
            int killAt = 0;
            {
                InformationOnly messages;
                db::FaultInjectingFileSystem counting;
                std::vector<db::FileEvent> log;
                auto files = openPractice(counting);
                ASSERT_FALSE(files->StartupFailed);
                counting.record(&log);
                ASSERT_TRUE(RunMaintenance(*files, mode, ticks, m_windows));
                counting.record(nullptr);
                int changes = 0;
                int recorded = 0;
                for (const db::FileEvent& e : log) {
                    if (e.kind == db::FileEvent::Kind::Sync ||
                        e.kind == db::FileEvent::Kind::SyncFolder)
                        continue;
                    ++changes;
                    // The record's second write (the first says none is done yet), or the end of
                    // the first table's replacement: its marker goes.
                    const bool recordDone = e.kind == db::FileEvent::Kind::Write &&
                                            e.path.ends_with(".progress") && ++recorded == 2;
                    const bool tableDone =
                        e.kind == db::FileEvent::Kind::Remove && e.path == firstDone;
                    if (point == KillPoint::BeforeRecord && recordDone) {
                        killAt = changes;  // the record's write itself is not made
                        break;
                    }
                    if (afterRecord ? recordDone : point == KillPoint::AfterTable && tableDone) {
                        killAt = changes + 1;
                        break;
                    }
                }
            }
            ASSERT_GT(killAt, 0);
            putPristineBack();
            const pid_t child = startKilledAt(killAt, [&, runMode = mode](TFileForm& files) {
                return RunMaintenance(files, runMode, ticks, m_windows);
            });
            ASSERT_GE(child, 0);
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "not killed: " << status;
            // Killed at the table's end, nothing of it is left to settle; once the record counts
            // it, its complete set may still wait to be finished.
            if (point == KillPoint::AfterTable) {
                EXPECT_TRUE(
                    QDir(m_data.path()).entryList({"*.run", "*.done"}, QDir::Files).isEmpty());
            }
            for (int table = 1; table <= TableNo::Count; ++table)
                (void)db::testing::openOnceLetGo(QFile::encodeName(tablePath(table)).toStdString(),
                                                 db::AccessMode::Exclusive, 500);

            InformationOnly messages;
            ASSERT_FALSE(openPractice()->StartupFailed);
            // Before it, the first table's replacement may be said to have been finished.
            ASSERT_FALSE(messages.texts().isEmpty());
            EXPECT_EQ(messages.texts().last(),
                      MaintenanceText::RunInterruptedBetweenTablesMessage(name, 1, 3))
                << messages.texts().join('\n').toStdString();
            putPristineBack();
        }
}

}  // namespace
}  // namespace tolvenix::test
