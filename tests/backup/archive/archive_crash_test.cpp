// A restore killed at any change it makes leaves every live table whole: old or new, never short;
// a backup killed at any change it makes leaves the last archive whole in its place.
#include <gtest/gtest.h>

#include <functional>

#include <sys/wait.h>
#include <unistd.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "db/crash_steps.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

constexpr int kFinished = 3;

// Runs `work` in a child process whose file system kills it at its `crashAt`th change (before
// the change is made); whether the work got to its end first.
bool FinishedBeforeKill(int crashAt, const std::function<bool(db::FileSystem&)>& work) {
    const pid_t child = fork();
    EXPECT_GE(child, 0);
    if (child == 0) {
        db::FaultInjectingFileSystem fs;
        fs.crashAtChange(crashAt);
        ::_exit(work(fs) ? kFinished : 1);
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    return WIFEXITED(status) && WEXITSTATUS(status) == kFinished;
}

TEST_F(ArchiveTest, ARestoreKilledAtAnyPointLeavesOldOrNewTables) {
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"DEMO01.DBF", RowsOf(50000, 1)}, {"DEMO01.CDX", NoiseOf(9000, 2)},
        {"DEMO02.DBF", RowsOf(7000, 3)}};
    for (const auto& [name, bytes] : files) WriteAll(data(name), bytes);
    archive::TUBackPro backupRun;
    prepareBackup(backupRun, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(backupRun.Backup(), archive::kArchiveOk);

    // A sample of the restore's changes (db/crash_steps.h says how to kill it at every one).
    const db::testing::CrashSteps steps(6);
    SCOPED_TRACE(steps.repeat());
    bool finished = false;
    for (int crashAt = 1; !finished && crashAt < 500; ++crashAt) {
        if (!steps.cuts(crashAt)) continue;
        for (const auto& [name, bytes] : files) WriteAll(restored(name), "old " + name.toLatin1());
        finished = FinishedBeforeKill(crashAt, [&](db::FileSystem& fs) {
            archive::TUBackPro run(fs);
            prepareRestore(run, archive::PracticeMasks("DEMO"));
            run.CompressionThreads = 1;
            return run.Restore() == archive::kArchiveOk;
        });
        for (const auto& [name, bytes] : files) {
            const QByteArray live = ReadAll(restored(name));
            EXPECT_TRUE(live == bytes || live == "old " + name.toLatin1())
                << "killed at change " << crashAt << ": " << name.toStdString() << " has "
                << live.size() << " bytes";
            if (finished) {
                EXPECT_EQ(live, bytes);
            }
        }
    }
    EXPECT_TRUE(finished);
}

TEST_F(ArchiveTest, ABackupKilledAtAnyPointLeavesTheLastArchiveWhole) {
    // Large enough that the archive goes out in several writes.
    const std::vector<std::pair<QString, QByteArray>> before = {
        {"DEMO01.DBF", RowsOf(300000, 1)}, {"DEMO01.CDX", NoiseOf(200000, 2)}};
    const std::vector<std::pair<QString, QByteArray>> after = {
        {"DEMO01.DBF", NoiseOf(400000, 3)}, {"DEMO01.CDX", NoiseOf(300000, 4)}};
    for (const auto& [name, bytes] : before) WriteAll(data(name), bytes);
    archive::TUBackPro first;
    prepareBackup(first, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(first.Backup(), archive::kArchiveOk);
    for (const auto& [name, bytes] : after) WriteAll(data(name), bytes);

    auto restoredSet = [&] {
        archive::TUBackPro run;
        prepareRestore(run, archive::PracticeMasks("DEMO"));
        EXPECT_EQ(run.Restore(), archive::kArchiveOk) << run.lastError().toStdString();
        // 0: the first archive's files, 1: the second's, -1: neither whole.
        const std::vector<std::pair<QString, QByteArray>>* sets[] = {&before, &after};
        for (int n = 0; n < 2; ++n) {
            bool same = true;
            for (const auto& [name, bytes] : *sets[n])
                same = same && ReadAll(restored(name)) == bytes;
            if (same) return n;
        }
        return -1;
    };
    const db::testing::CrashSteps steps(4);
    SCOPED_TRACE(steps.repeat());
    bool finished = false;
    for (int crashAt = 1; !finished && crashAt < 100; ++crashAt) {
        if (!steps.cuts(crashAt)) continue;
        finished = FinishedBeforeKill(crashAt, [&](db::FileSystem& fs) {
            archive::TUBackPro run(fs);
            prepareBackup(run, archive::PracticeMasks("DEMO"));
            run.CompressionThreads = 1;
            return run.Backup() == archive::kArchiveOk;
        });
        const int set = restoredSet();
        EXPECT_EQ(set, finished ? 1 : 0) << "killed at change " << crashAt;
    }
    EXPECT_TRUE(finished);
    EXPECT_TRUE(QDir(backup()).entryList({"*.part"}, QDir::Files).isEmpty());
}

}  // namespace
}  // namespace tolvenix::test
