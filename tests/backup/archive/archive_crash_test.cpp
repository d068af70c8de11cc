// A restore killed at any change it makes leaves every live table whole: old or new, never short.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

constexpr int kFinished = 3;

TEST_F(ArchiveTest, ARestoreKilledAtAnyPointLeavesOldOrNewTables) {
    const std::vector<std::pair<QString, QByteArray>> files = {
        {"DEMO01.DBF", RowsOf(50000, 1)}, {"DEMO01.CDX", NoiseOf(9000, 2)},
        {"DEMO02.DBF", RowsOf(7000, 3)}};
    for (const auto& [name, bytes] : files) WriteAll(data(name), bytes);
    archive::TUBackPro backupRun;
    prepareBackup(backupRun, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(backupRun.Backup(), archive::kArchiveOk);

    bool finished = false;
    for (int crashAt = 1; !finished && crashAt < 500; ++crashAt) {
        for (const auto& [name, bytes] : files) WriteAll(restored(name), "old " + name.toLatin1());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            db::FaultInjectingFileSystem fs;
            fs.crashAtChange(crashAt);
            archive::TUBackPro run(fs);
            prepareRestore(run, archive::PracticeMasks("DEMO"));
            run.CompressionThreads = 1;
            ::_exit(run.Restore() == archive::kArchiveOk ? kFinished : 1);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status));
        finished = WEXITSTATUS(status) == kFinished;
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

}  // namespace
}  // namespace tolvenix::test
