// Damaged archives, full disks and disk changes: a restore never puts a damaged or short file in
// place of a live one (nor any file, when one of its files fails), and a damaged archive never
// makes the reader go astray.
#include <gtest/gtest.h>

#include <QFileInfo>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"

namespace tolvenix::test {
namespace {

using archive::TReaction;
using archive::TUBackPro;

class ArchiveFaults : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        m_new = {{"DEMO01.DBF", RowsOf(20000, 1)},
                 {"DEMO02.DBF", RowsOf(9000, 2)},
                 {"DEMO02.FPT", NoiseOf(30000, 3)}};
        for (const auto& [name, bytes] : m_new) {
            WriteAll(data(name), bytes);
            WriteAll(restored(name), "old " + name.toLatin1());
        }
        TUBackPro run;
        prepareBackup(run, archive::PracticeMasks("DEMO"));
        ASSERT_EQ(run.Backup(), archive::kArchiveOk);
        m_stream = ReadAll(backup("ROVUZADE.001"));
    }
    int restore(TUBackPro& run) {
        prepareRestore(run, archive::PracticeMasks("DEMO"));
        return run.Restore();
    }
    void expectOld(const QString& name) {
        EXPECT_EQ(ReadAll(restored(name)), "old " + name.toLatin1()) << name.toStdString();
    }
    void expectNoStaging() {
        EXPECT_TRUE(QDir(restored()).entryList({"*~pack*"}, QDir::Files).isEmpty());
    }
    // File `failed` is reported as what stopped the restore; every file kept its live copy.
    void expectNothingRestored(const TUBackPro& run, size_t failed) {
        ASSERT_EQ(run.restoredFiles().size(), qsizetype(m_new.size()));
        for (size_t i = 0; i < m_new.size(); ++i) {
            expectOld(m_new[i].first);
            const auto& row = run.restoredFiles()[qsizetype(i)];
            EXPECT_FALSE(row.error.isEmpty()) << i;
            EXPECT_EQ(row.stopsRestore, i == failed) << i << " " << row.error.toStdString();
        }
        expectNoStaging();
    }
    // Offset of the first block of the first file.
    static int firstBlock() { return int(archive::kHeaderSize + 4 + 3 * archive::kEntrySize); }

    std::vector<std::pair<QString, QByteArray>> m_new;
    QByteArray m_stream;
};

TEST_F(ArchiveFaults, ADamagedBlockStopsTheRestoreOfEveryFile) {
    QByteArray damaged = m_stream;
    damaged[firstBlock() + 10 + 20] = char(damaged[firstBlock() + 10 + 20] ^ 0x40);
    WriteAll(backup("ROVUZADE.001"), damaged);
    TUBackPro run;
    EXPECT_EQ(restore(run), archive::kArchiveOk);
    expectNothingRestored(run, 0);
}

TEST_F(ArchiveFaults, AChecksumMismatchKeepsTheLiveFile) {
    // A raw block (noise) changed: nothing but the checksum tells.
    const int at = int(m_stream.indexOf(m_new[2].second.mid(20000, 32)));
    QByteArray damaged = m_stream;
    ASSERT_GT(at, firstBlock());
    damaged[at] = char(damaged[at] ^ 1);
    WriteAll(backup("ROVUZADE.001"), damaged);
    TUBackPro run;
    EXPECT_EQ(restore(run), archive::kArchiveOk);
    EXPECT_TRUE(run.restoredFiles()[2].error.contains("CRC"))
        << run.restoredFiles()[2].error.toStdString();
    expectNothingRestored(run, 2);
}

TEST_F(ArchiveFaults, ADamagedArchiveEndsTheRunAndReplacesNothing) {
    struct Case {
        const char* what;
        int offset;
        QByteArray bytes;
        int code;
    } cases[] = {
        {"magic", 0, QByteArray("\xDD\xCC\xBB\x7B", 4), archive::kNoProperBackup},
        {"directory count", int(archive::kHeaderSize), QByteArray("\xFF\xFF\xFF\x7F", 4),
         archive::kBackupReadError},
        {"path length", int(archive::kHeaderSize) + 4, QByteArray("\xC8", 1),
         archive::kBackupReadError},
        {"plain length", firstBlock(), QByteArray("\x01\x20\x00\x00", 4),
         archive::kBackupReadError},
        {"stored length", firstBlock() + 4, QByteArray("\xFF\xFF\xFF\x0F", 4),
         archive::kBackupReadError},
    };
    for (const Case& c : cases) {
        QByteArray damaged = m_stream;
        damaged.replace(c.offset, c.bytes.size(), c.bytes);
        WriteAll(backup("ROVUZADE.001"), damaged);
        TUBackPro run;
        EXPECT_EQ(restore(run), c.code) << c.what;
        for (const auto& [name, bytes] : m_new) expectOld(name);
        expectNoStaging();
    }
}

TEST_F(ArchiveFaults, ATruncatedVolumeReplacesNothing) {
    WriteAll(backup("ROVUZADE.001"), m_stream.left(m_stream.size() - 4096 - 10));
    TUBackPro run;
    int asked = 0;
    run.OnNextDisk = [&](int disk, TReaction& reaction) {
        EXPECT_EQ(disk, 2);
        ++asked;
        reaction = TReaction::AW_ABORT;
    };
    EXPECT_EQ(restore(run), archive::kUserAbortion);
    EXPECT_EQ(asked, 1);
    for (const auto& [name, bytes] : m_new) expectOld(name);
    expectNoStaging();

    // Without volumes the short archive is an early end.
    QFile::rename(backup("ROVUZADE.001"), backup("ROVUZADE"));
    TUBackPro single;
    single.SpanDisks = false;
    EXPECT_EQ(restore(single), archive::kBackupReadError);
    for (const auto& [name, bytes] : m_new) expectOld(name);
}

TEST_F(ArchiveFaults, AFullDiskDuringABackupEndsItWithItsCode) {
    // A disk with room for the last archive and two records and a bit of the next: the new
    // archive fills it in the middle of its third record.
    const uint64_t room = uint64_t(m_stream.size()) + 2 * 4096 + 1000;
    SmallDiskFileSystem fs(backup(), room);
    auto expectLastArchive = [&] {
        EXPECT_EQ(ReadAll(backup("ROVUZADE.001")), m_stream);
        EXPECT_TRUE(QDir(backup()).entryList({"*.part"}, QDir::Files).isEmpty());
    };
    TUBackPro single(fs);
    single.SpanDisks = false;
    single.ArchiveBaseName = "ROVUZADE.001";
    single.KeepArchiveFlags = true;  // no manifest on the small disk
    prepareBackup(single, archive::PracticeMasks("DEMO"));
    EXPECT_EQ(single.Backup(), archive::kDiskFullError);
    expectLastArchive();

    // A folder on a fixed disk: spanning cannot change it for another, so the run ends at once
    // with the cause, and the last archive stays whole.
    TUBackPro fixed(fs);
    fixed.KeepArchiveFlags = true;
    prepareBackup(fixed, archive::PracticeMasks("DEMO"));
    int asked = 0;
    fixed.OnNextDisk = [&](int, TReaction&) { ++asked; };
    EXPECT_EQ(fixed.Backup(), archive::kDiskFullError);
    EXPECT_EQ(fixed.lastError(), "No space left on device");
    EXPECT_EQ(asked, 0);
    expectLastArchive();
    TUBackPro check;
    EXPECT_EQ(restore(check), archive::kArchiveOk);
    for (const auto& [name, bytes] : m_new) EXPECT_EQ(ReadAll(restored(name)), bytes);

    // Spanning changeable disks asks for the next one; stopping there ends the run as the
    // user's abortion, the first disk's volume ending at its last whole record.
    QFile::remove(backup("ROVUZADE.001"));
    SmallDiskFileSystem disk(backup(), 2 * 4096 + 1000);
    TUBackPro spanned(disk);
    OnChangeableDisks(spanned);
    spanned.KeepArchiveFlags = true;
    prepareBackup(spanned, archive::PracticeMasks("DEMO"));
    spanned.OnNextDisk = [](int, TReaction& reaction) { reaction = TReaction::AW_ABORT; };
    EXPECT_EQ(spanned.Backup(), archive::kUserAbortion);
    EXPECT_EQ(QFileInfo(backup("ROVUZADE.001")).size(), 2 * 4096);
}

TEST_F(ArchiveFaults, AFullDiskDuringARestoreKeepsTheLiveFiles) {
    // The disk fills at several points of the first file; no file fits after it.
    for (int nth : {100, 4096, 8192}) {
        SmallDiskFileSystem fs(restored(), uint64_t(nth));
        TUBackPro run(fs);
        EXPECT_EQ(restore(run), archive::kArchiveOk);
        for (const auto& row : run.restoredFiles()) {
            EXPECT_FALSE(row.error.isEmpty()) << nth << " " << row.target.toStdString();
        }
        for (const auto& [name, bytes] : m_new) expectOld(name);
        expectNoStaging();
    }
}

TEST_F(ArchiveFaults, AFileThatCannotBeSyncedKeepsEveryLiveFile) {
    // Written and checked, but not surely on the disk: every old file stays.
    SmallDiskFileSystem fs(restored(), uint64_t(1) << 40, "DEMO02~pack.dbf");
    TUBackPro run(fs);
    EXPECT_EQ(restore(run), archive::kArchiveOk);
    expectNothingRestored(run, 1);
}

TEST_F(ArchiveFaults, SpansSmallDisksAndReadsThemBack) {
    // Disks of three records.
    const int records = int(m_stream.size() / 4096);
    const int disks = (records + 2) / 3;
    ASSERT_GE(disks, 3);
    QDir(m_dir.path()).mkdir("shelf");
    const QString shelf = m_dir.filePath("shelf");
    QFile::remove(backup("ROVUZADE.001"));
    QFile::remove(archive::TUBackPro::manifestPath(backup(), "ROVUZADE"));
    SmallDiskFileSystem disk(backup(), 3 * 4096);
    TUBackPro run(disk);
    OnChangeableDisks(run);
    prepareBackup(run, archive::PracticeMasks("DEMO"));
    QList<int> asked;
    run.OnNextDisk = [&](int diskNo, TReaction&) {
        asked << diskNo;
        // The first time the full disk is left in the drive: it is asked for again.
        if (asked.size() == 1) return;
        const QString previous = QStringLiteral("ROVUZADE.%1").arg(diskNo - 1, 3, 10, QChar('0'));
        QFile::rename(backup(previous), shelf + '/' + previous);
    };
    ASSERT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
    const QString last = QStringLiteral("ROVUZADE.%1").arg(disks, 3, 10, QChar('0'));
    QFile::rename(backup(last), shelf + '/' + last);
    QList<int> expected{2};
    for (int n = 2; n <= disks; ++n) expected << n;
    EXPECT_EQ(asked, expected);
    QByteArray stream;
    for (const QString& name : QDir(shelf).entryList(QDir::Files, QDir::Name)) {
        const QByteArray volume = ReadAll(shelf + '/' + name);
        EXPECT_EQ(volume.size() % 4096, 0) << name.toStdString();
        EXPECT_LE(volume.size(), 3 * 4096) << name.toStdString();
        stream += volume;
    }
    EXPECT_EQ(stream, m_stream);

    // The restore asks for each disk after the first as it reaches its end.
    QFile::rename(shelf + "/ROVUZADE.001", backup("ROVUZADE.001"));
    TUBackPro restoreRun;
    QList<int> wanted;
    restoreRun.OnNextDisk = [&](int diskNo, TReaction&) {
        wanted << diskNo;
        const QString name = QStringLiteral("ROVUZADE.%1").arg(diskNo, 3, 10, QChar('0'));
        QDir(backup()).removeRecursively();
        QDir(m_dir.path()).mkdir("backup");
        QFile::copy(shelf + '/' + name, backup(name));
    };
    ASSERT_EQ(restore(restoreRun), archive::kArchiveOk) << restoreRun.lastError().toStdString();
    expected.removeFirst();
    EXPECT_EQ(wanted, expected);
    for (const auto& [name, bytes] : m_new) EXPECT_EQ(ReadAll(restored(name)), bytes);
}

}  // namespace
}  // namespace tolvenix::test
