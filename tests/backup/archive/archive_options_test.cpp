// The archive's further modes: the log file, incremental, differential and dated backups, and
// the read-back verification.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>
#include <fcntl.h>
#include <sys/stat.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "core/test_app.h"

namespace tolvenix::test {
namespace {

using archive::TBackupMode;
using archive::TUBackPro;

// Sizes below 2048 bytes are plain counts right-aligned to six places, then kilobytes with one
// decimal, then megabytes from 2097152 (2048k) on; 2097151 / 1024 is about 2047.999, shown rounded
// as 2048.0k, so the switch to M goes by the byte count and not by the rounded figure.
TEST(ArchiveLog, FormatsByteCounts) {
    const struct {
        int64_t n;
        const char* text;
    } cases[] = {
        {0, "     0"},           {2047, "  2047"},          {2048, "   2.0k"},
        {2097151, "2048.0k"},     {2097152, "   2.0M"},       {int64_t(5) << 30, "5120.0M"},
    };
    for (const auto& c : cases) EXPECT_EQ(archive::FormatByteSize(c.n), QString(c.text)) << c.n;
}

// Three tables of 6000 bytes each, all given one fixed time, so every mode that compares times
// starts from a known baseline.
class ArchiveOptions : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        for (const char* name : {"DEMO01.DBF", "DEMO02.DBF", "DEMO03.DBF"}) {
            // name[5] is the table's digit character, so each file gets rows of its own.
            WriteAll(data(name), RowsOf(6000, name[5]));
            // The base time sits 100 seconds before the time the edited table gets later, so a
            // dated backup can tell the two apart.
            touch(data(name), 1700000000);
        }
    }
    static void touch(const QString& path, std::time_t when) {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0);
    }
    // Runs one backup in the given mode and returns the file names of the archive's entries in
    // archive order. Calls write to the same backup folder, so what one run records is what the
    // next incremental or differential run compares against.
    QStringList backedUp(TBackupMode mode, const QDateTime& since = {}) {
        TUBackPro run;
        prepareBackup(run, {"DEMO##.dbf"});
        run.BackupMode = mode;
        run.SpecialBackupDate = since;
        EXPECT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
        QStringList names;
        for (const auto& e : run.entries()) names << QFileInfo(QString::fromStdString(e.path)).fileName();
        return names;
    }
    // Reads the log the run wrote, which ends its lines with CRLF.
    QString log() const { return QString::fromUtf8(ReadAll(m_dir.filePath("run.log"))); }
};

TEST_F(ArchiveOptions, TheLogPutsTheSummaryAboveTheRunsLinesAndClaimsOnlyWhatWasChecked) {
    TUBackPro run;
    // NONE##.dbf matches no file, which gives the single warning checked below.
    prepareBackup(run, {"DEMO##.dbf", "NONE##.dbf"});
    run.LogFileMode = archive::TLogFileMode::LFM_CreateNew;
    run.LogFileName = m_dir.filePath("run.log");
    run.VerifyDuringBackup = true;
    ASSERT_EQ(run.Backup(), archive::kArchiveOk);
    // The entries at indexes 3, 7 and 8 are left unchecked.
    QStringList lines = log().split("\r\n");
    EXPECT_TRUE(lines[0].startsWith("Start backup to " + backup() + "/ROVUZADE at "));
    EXPECT_EQ(lines[1], "Full backup performed");
    EXPECT_EQ(lines[2], "Verifying files during backup");
    EXPECT_EQ(lines[4], "No Errors during backup");
    EXPECT_EQ(lines[5], "Warnings during backup: 1");
    EXPECT_EQ(lines[6], "Backed up 3 files");
    EXPECT_TRUE(lines[9].startsWith("Compression : 1:")) << lines[9].toStdString();
    EXPECT_TRUE(log().contains("WARNING :" + data("NONE##.dbf") + " was not found"));
    // The first empty line ends the summary, so each per-file line must come after it.
    const qsizetype summaryEnd = lines.indexOf(QString());
    EXPECT_GT(lines.indexOf("File " + data("DEMO01.DBF") + " backed up and verified successfully"),
              summaryEnd);
    // Every byte read back and found sound, all but the last record's filler.
    const auto& counts = run.statistic();
    // Verification reads back every byte except at most the filler of the last record, so the
    // verified count lies within one record below the written count.
    EXPECT_GT(counts.bytesVerified, counts.bytesWritten - int64_t(archive::kRecordSize));
    EXPECT_LE(counts.bytesVerified, counts.bytesWritten);

    // Appending keeps the earlier run; a spanned archive whose disks are gone is not verified.
    QDir(m_dir.path()).mkdir("shelf");
    WriteAll(data("DEMO04.DBF"), NoiseOf(20000, 4));
    // Clears what the first run left in the backup folder before the spanned run writes there.
    QFile::remove(backup("ROVUZADE.001"));
    QFile::remove(archive::TUBackPro::manifestPath(backup(), "ROVUZADE"));
    // Each disk holds two records of 4096 bytes, so the archive spans several disks.
    SmallDiskFileSystem disk(backup(), 2 * 4096);
    TUBackPro spanned(disk);
    OnChangeableDisks(spanned);
    prepareBackup(spanned, {"DEMO##.dbf"});
    spanned.LogFileMode = archive::TLogFileMode::LFM_Append;
    spanned.LogFileName = m_dir.filePath("run.log");
    spanned.VerifyDuringBackup = true;
    spanned.KeepArchiveFlags = true;  // no manifest on the small disk
    // Disk n asks for the volume of disk n-1 to be moved away, e.g. disk 2 moves ROVUZADE.001;
    // past disk 9 the run is aborted so it cannot ask without end.
    spanned.OnNextDisk = [&](int diskNo, archive::TReaction& reaction) {
        if (diskNo > 9) reaction = archive::TReaction::AW_ABORT;
        const QString previous = QStringLiteral("ROVUZADE.%1").arg(diskNo - 1, 3, 10, QChar('0'));
        QFile::rename(backup(previous), m_dir.filePath("shelf/") + previous);
    };
    ASSERT_EQ(spanned.Backup(), archive::kArchiveOk);
    const QString both = log();
    EXPECT_EQ(both.count("Start backup to"), 2);
    // Only the appended run's part of the log is checked, from its own start line on.
    const QString second = both.mid(both.lastIndexOf("Start backup to"));
    EXPECT_FALSE(second.contains("verified successfully")) << second.toStdString();
    EXPECT_FALSE(second.contains("Verifying")) << second.toStdString();
    EXPECT_TRUE(second.contains("nothing was verified")) << second.toStdString();
    EXPECT_EQ(spanned.statistic().bytesVerified, 0);
}

TEST_F(ArchiveOptions, IncrementalDifferentialAndDatedBackupsTakeWhatChanged) {
    // No manifest exists yet, so every table counts as changed.
    EXPECT_EQ(backedUp(TBackupMode::BM_Incremental).size(), 3);  // no manifest yet: all
    // The first incremental run recorded all three files, and none has changed since.
    EXPECT_TRUE(backedUp(TBackupMode::BM_Incremental).isEmpty());

    // The new content and a time 100 seconds later mark DEMO02 as changed.
    WriteAll(data("DEMO02.DBF"), RowsOf(7000, 9));
    touch(data("DEMO02.DBF"), 1700000100);
    // A differential backup records nothing: the next one takes the same file again.
    EXPECT_EQ(backedUp(TBackupMode::BM_Differential), QStringList{"DEMO02.DBF"});
    EXPECT_EQ(backedUp(TBackupMode::BM_Differential), QStringList{"DEMO02.DBF"});
    // An incremental run takes the file and records it, so the differential run after it finds
    // nothing.
    EXPECT_EQ(backedUp(TBackupMode::BM_Incremental), QStringList{"DEMO02.DBF"});
    EXPECT_TRUE(backedUp(TBackupMode::BM_Differential).isEmpty());

    // Files written at or after the date.
    EXPECT_EQ(backedUp(TBackupMode::BM_Special, QDateTime::fromSecsSinceEpoch(1700000100)),
              QStringList{"DEMO02.DBF"});
    // A full backup takes everything and starts the record afresh.
    EXPECT_EQ(backedUp(TBackupMode::BM_Full).size(), 3);
    // The full run recorded all three files, so nothing counts as changed afterwards.
    EXPECT_TRUE(backedUp(TBackupMode::BM_Incremental).isEmpty());
}

TEST_F(ArchiveOptions, EventsFollowTheScanAndTheBlocksAndEachCanStopTheRun) {
    QStringList seen;
    // Each handler logs its event word and the bare file name; seen is captured by reference, the
    // event word by value.
    auto record = [&](const char* event) {
        return [&seen, event](const QString& name, archive::TReaction&) {
            seen << QString(event) + ' ' + QFileInfo(name).fileName();
        };
    };
    TUBackPro run;
    prepareBackup(run, {"DEMO0?.dbf"});
    // The excluded table still reaches the scan events but gets no block events, as the expected
    // list shows.
    run.ExcludeNames = {"*02.dbf"};
    run.OnStartFileScan = record("start");
    run.OnScanNextDir = record("dir");
    run.OnScanNextFile = record("file");
    run.OnEndFileScan = record("end");
    // One call per block of 4096 plain bytes: a 6000-byte table reports 4096/6000, then 6000/6000.
    run.OnNextBlock = [&](const QString& name, int64_t done, int64_t total) {
        seen << QStringLiteral("block %1 %2/%3").arg(QFileInfo(name).fileName()).arg(done).arg(total);
    };
    int resets = 0;
    // Called once in this run, with a statistic that names the first table.
    run.OnResetAttributes = [&](const archive::TBackupStatistic& statistic, bool&) {
        ++resets;
        EXPECT_EQ(statistic.currentFile, data("DEMO01.DBF"));
    };
    ASSERT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
    EXPECT_EQ(seen, QStringList({"start ", "dir data", "file DEMO01.DBF", "file DEMO02.DBF",
                                 "file DEMO03.DBF", "end ",
                                 "block DEMO01.DBF 4096/6000", "block DEMO01.DBF 6000/6000",
                                 "block DEMO03.DBF 4096/6000", "block DEMO03.DBF 6000/6000"}))
        << seen.join(" | ").toStdString();
    EXPECT_EQ(resets, 1);

    // Each scan event stops the run with its own words, before any archive is written.
    using Event = TUBackPro::TScanEvent TUBackPro::*;
    const struct {
        Event event;
        const char* message;
    } stops[] = {
        {&TUBackPro::OnStartFileScan, "Terminated by user during file scan"},
        {&TUBackPro::OnScanNextDir, "Terminated by user during file scan"},
        {&TUBackPro::OnScanNextFile, "Terminated by user during file scan"},
        {&TUBackPro::OnEndFileScan, "Terminated by user by end of file scan"},
    };
    // Removing the earlier volume lets each stopped run show that it wrote none.
    QFile::remove(backup("ROVUZADE.001"));
    for (const auto& stop : stops) {
        TUBackPro stopped;
        prepareBackup(stopped, {"DEMO##.dbf"});
        stopped.*stop.event = [](const QString&, archive::TReaction& r) {
            r = archive::TReaction::AW_ABORT;
        };
        EXPECT_EQ(stopped.Backup(), archive::kUserAbortion);
        EXPECT_EQ(stopped.lastError(), stop.message);
        EXPECT_FALSE(QFile::exists(backup("ROVUZADE.001")));
    }

    // Cancelling the manifest pass records nothing: an incremental run takes every file again.
    QFile::remove(TUBackPro::manifestPath(backup(), "ROVUZADE"));
    TUBackPro cancelled;
    prepareBackup(cancelled, {"DEMO##.dbf"});
    cancelled.OnResetAttributes = [](const archive::TBackupStatistic&, bool& cancel) {
        cancel = true;
    };
    EXPECT_EQ(cancelled.Backup(), archive::kUserAbortion);
    EXPECT_EQ(cancelled.lastError(), "User cancelled during resetting files attributes");
    // The cancelled pass recorded nothing, so all three tables count as changed again.
    EXPECT_EQ(backedUp(TBackupMode::BM_Incremental).size(), 3);
}

TEST_F(ArchiveOptions, RunningInTheBackgroundLetsTheEventLoopWork) {
    EnsureTestApplication();
    for (const bool background : {false, true}) {
        bool ticked = false;
        // A zero-time single shot fires only once the event loop processes events.
        QTimer::singleShot(0, [&] { ticked = true; });
        TUBackPro run;
        prepareBackup(run, {"DEMO##.dbf"});
        run.RunInBackground = background;
        bool tickedDuringRun = false;
        run.OnStatistic = [&](const archive::TBackupStatistic& statistic, bool&) {
            // At the third finished file this records whether the timer has fired; only a run in
            // the background lets the loop run before it returns.
            if (statistic.filesDone == 3) tickedDuringRun = ticked;
        };
        ASSERT_EQ(run.Backup(), archive::kArchiveOk);
        EXPECT_EQ(tickedDuringRun, background);
        // Delivers the pending timer in the foreground case as well, so it fires either way.
        QCoreApplication::processEvents();
        EXPECT_TRUE(ticked);
    }
}

}  // namespace
}  // namespace tolvenix::test
