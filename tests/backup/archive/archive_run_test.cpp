// Backing up and restoring through the archive: the block rules, deterministic output, the
// restore's selection, times and attributes, and the runs' results.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

namespace tolvenix::test {
namespace {

using archive::TReaction;
using archive::TUBackPro;

// Each file's blocks as (plain length, stored length, compressed), read from a logical stream.
using BlockList = std::vector<std::tuple<int, int, bool>>;

// Walks the logical stream: the header, a four-byte file count, that many entries, then for each
// file its block headers, each followed by its stored bytes, up to an end block. With five files
// the blocks start at kHeaderSize + 4 + 5 * kEntrySize.
std::vector<BlockList> BlocksOf(const QByteArray& stream) {
    const auto* p = reinterpret_cast<const uint8_t*>(stream.constData());
    uint32_t count;
    std::memcpy(&count, p + archive::kHeaderSize, 4);
    size_t at = archive::kHeaderSize + 4 + count * archive::kEntrySize;
    std::vector<BlockList> files(count);
    for (auto& blocks : files) {
        for (;;) {
            const auto head = archive::decodeBlockHeader(p + at);
            // The end block's stored bytes are skipped as well before the loop stops, so the next
            // file starts right after them.
            at += archive::kBlockHeaderSize + size_t(head.storedLength);
            if (head.isEnd()) break;
            blocks.emplace_back(head.plainLength, head.storedLength, head.compressed);
        }
    }
    return files;
}

class ArchiveRun : public ArchiveTest {
protected:
    void SetUp() override {
        ArchiveTest::SetUp();
        // The sizes cover the block rules: compressible rows, raw noise, exactly one block (4096),
        // one block plus a byte (4097) and an empty file.
        m_files = {
            {"DEMO01.DBF", RowsOf(30000, 1)},  {"DEMO01.CDX", NoiseOf(5000, 2)},
            {"DEMO02.DBF", RowsOf(4096, 3)},   {"DEMO02.FPT", RowsOf(4097, 4)},
            {"DEMO03.DBF", QByteArray()},
        };
        for (const auto& [name, bytes] : m_files) WriteAll(data(name), bytes);
        // The practice's files carry their own times; one is read-only.
        setTime(data("DEMO01.DBF"), 1700000001);
        setTime(data("DEMO03.DBF"), 1600000000);
        ::chmod(data("DEMO02.DBF").toLocal8Bit().constData(), 0444);
    }
    static void setTime(const QString& path, std::time_t when) {
        const struct timespec times[2] = {{when, 0}, {when, 0}};
        ::utimensat(AT_FDCWD, path.toLocal8Bit().constData(), times, 0);
    }
    static std::time_t timeOf(const QString& path) {
        struct stat st {};
        ::stat(path.toLocal8Bit().constData(), &st);
        return st.st_mtim.tv_sec;
    }
    int backUp(TUBackPro& run) {
        prepareBackup(run, archive::PracticeMasks("DEMO"));
        return run.Backup();
    }

    std::vector<std::pair<QString, QByteArray>> m_files;
};

TEST_F(ArchiveRun, RestoresEveryFileWithItsTimeAndAttributes) {
    TUBackPro backupRun;
    ASSERT_EQ(backUp(backupRun), archive::kArchiveOk) << backupRun.lastError().toStdString();
    // Files in mask order, sorted within a mask.
    QStringList order;
    // Tables, then memo files, then index files, in the order the masks give them.
    for (const auto& e : backupRun.entries()) order << QFileInfo(QString::fromStdString(e.path)).fileName();
    EXPECT_EQ(order, QStringList({"DEMO01.DBF", "DEMO02.DBF", "DEMO03.DBF", "DEMO02.FPT",
                                  "DEMO01.CDX"}));
    const QByteArray stream = LogicalStream(backup());
    EXPECT_EQ(ReadAll(backup("ROVUZADE.001")).size() % 4096, 0);

    // An empty file is its end block alone; 4096 bytes one block, 4097 two; noise stays raw.
    const auto blocks = BlocksOf(stream);
    EXPECT_EQ(blocks[1].size(), 1u);
    EXPECT_EQ(std::get<0>(blocks[1][0]), 4096);
    EXPECT_TRUE(blocks[2].empty());
    ASSERT_EQ(blocks[3].size(), 2u);
    EXPECT_EQ(std::get<0>(blocks[3][1]), 1);
    EXPECT_FALSE(std::get<2>(blocks[3][1]));  // one byte never compresses shorter
    for (const auto& [plain, stored, compressed] : blocks[4]) {
        EXPECT_FALSE(compressed);
        EXPECT_EQ(stored, plain);
    }
    for (const auto& [plain, stored, compressed] : blocks[0]) {
        EXPECT_TRUE(compressed);
        EXPECT_LT(stored, plain);
    }

    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(restoreRun.Restore(), archive::kArchiveOk) << restoreRun.lastError().toStdString();
    for (const auto& [name, bytes] : m_files) {
        EXPECT_EQ(ReadAll(restored(name)), bytes) << name.toStdString();
        // Stored times count in two-second steps: 1700000001 comes back as 1700000000, while an
        // even 1600000000 is kept.
        EXPECT_EQ(timeOf(restored(name)), timeOf(data(name)) / 2 * 2) << name.toStdString();
    }
    // The read-only table comes back read-only.
    EXPECT_FALSE(QFileInfo(restored("DEMO02.DBF")).isWritable() &&
                 QFileInfo(restored("DEMO02.DBF")).permissions().testFlag(QFile::WriteOwner));
    EXPECT_TRUE(QFileInfo(restored("DEMO01.DBF")).permissions().testFlag(QFile::WriteOwner));
    EXPECT_EQ(QDir(restored()).entryList(QDir::Files).size(), int(m_files.size()));
    EXPECT_EQ(restoreRun.statistic().percentDone, 100);
}

// The archive must be the same byte for byte whether one compression thread works or five.
TEST_F(ArchiveRun, WritesTheSameBytesWhateverTheThreadsAndAfterARestore) {
    TUBackPro one;
    one.CompressionThreads = 1;
    ASSERT_EQ(backUp(one), archive::kArchiveOk);
    const QByteArray first = ReadAll(backup("ROVUZADE.001"));

    TUBackPro many;
    many.CompressionThreads = 5;
    ASSERT_EQ(backUp(many), archive::kArchiveOk);
    EXPECT_EQ(ReadAll(backup("ROVUZADE.001")), first);

    // The practice restored into its emptied folder backs up to the same stream.
    for (const auto& [name, bytes] : m_files) QFile::remove(data(name));
    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"), data());
    ASSERT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    TUBackPro again;
    ASSERT_EQ(backUp(again), archive::kArchiveOk);
    EXPECT_EQ(ReadAll(backup("ROVUZADE.001")), first);
}

TEST_F(ArchiveRun, TouchesOnlyTheOpenPracticesFiles) {
    WriteAll(data("DEMOX01.DBF"), "other practice");
    WriteAll(data("DEMO01.BAK"), "not a table file");
    TUBackPro backupRun;
    prepareBackup(backupRun, archive::PracticeMasks("DEMO") + archive::PracticeMasks("DEMOX"));
    ASSERT_EQ(backupRun.Backup(), archive::kArchiveOk);
    // One more entry, DEMOX01.DBF; DEMO01.BAK matches neither practice's masks.
    EXPECT_EQ(backupRun.entries().size(), m_files.size() + 1);

    // Restoring practice DEMO leaves DEMOX's files as they are, whatever their case.
    WriteAll(restored("demox01.dbf"), "newer DEMOX");
    WriteAll(restored("demo01.dbf"), "older DEMO");
    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("demo"));
    ASSERT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    EXPECT_EQ(ReadAll(restored("demox01.dbf")), QByteArray("newer DEMOX"));
    // No upper-case twin is created next to the existing file.
    EXPECT_FALSE(QFile::exists(restored("DEMOX01.DBF")));
    // The existing file is replaced under its own name.
    EXPECT_EQ(ReadAll(restored("demo01.dbf")), m_files[0].second);
    EXPECT_FALSE(QFile::exists(restored("DEMO01.DBF")));
    EXPECT_EQ(restoreRun.restoredFiles().size(), int(m_files.size()));
}

TEST_F(ArchiveRun, RemovesTheJournalsOfReplacedTablesOnly) {
    TUBackPro backupRun;
    ASSERT_EQ(backUp(backupRun), archive::kArchiveOk);
    WriteAll(restored("DEMO01.TJL"), "a journal of the old table");
    WriteAll(restored("DEMO09.tjl"), "a journal of a table not in the archive");
    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    // The journal belongs to a table the restore replaced, so it goes; the other journal's table
    // is not in the archive.
    EXPECT_FALSE(QFile::exists(restored("DEMO01.TJL")));
    EXPECT_TRUE(QFile::exists(restored("DEMO09.tjl")));
}

// Refuses to open one file, a given number of times (or always).
class RefusingFileSystem : public db::FaultInjectingFileSystem {
public:
    // A positive count refuses that many opens, a negative one refuses every open, and zero
    // refuses none.
    RefusingFileSystem(QString path, int times) : m_path(std::move(path)), m_times(times) {}
    db::Result<std::unique_ptr<db::File>> open(const std::string& path, db::OpenMode mode) override {
        if (QString::fromStdString(path) == m_path && m_times != 0) {
            if (m_times > 0) --m_times;
            return db::Status(db::ErrorKind::Io, "in use");
        }
        return FaultInjectingFileSystem::open(path, mode);
    }
    QString m_path;
    int m_times;
};

TEST_F(ArchiveRun, AFileThatCannotBeOpenedIsAskedAboutAndNeverRestoredEmpty) {
    // Retried: the third try opens it.
    {
        // Three refusals: one in the checksum pass, then two tries that each ask; the next try
        // succeeds, so the handler is asked twice.
        RefusingFileSystem fs(data("DEMO01.DBF"), 3);  // the checksum pass, then two tries
        TUBackPro run(fs);
        int asked = 0;
        run.OnCantOpenFile = [&](const QString& name, TReaction& reaction) {
            EXPECT_EQ(name, data("DEMO01.DBF"));
            // Retrying is the reaction offered before the handler changes it.
            EXPECT_EQ(reaction, TReaction::AW_RETRY);
            ++asked;
        };
        ASSERT_EQ(backUp(run), archive::kArchiveOk);
        EXPECT_EQ(asked, 2);
    }
    // Aborted: the run ends with its code and says which file.
    {
        RefusingFileSystem fs(data("DEMO01.DBF"), -1);
        TUBackPro run(fs);
        run.OnCantOpenFile = [](const QString&, TReaction& reaction) {
            reaction = TReaction::AW_ABORT;
        };
        EXPECT_EQ(backUp(run), archive::kFileOpenError);
        EXPECT_TRUE(run.lastError().contains("DEMO01.DBF"));
    }
    // Skipped: the archive lists it with no data; its restore leaves the real table alone, and
    // every other file too (a restore is all or nothing).
    RefusingFileSystem fs(data("DEMO01.DBF"), -1);
    TUBackPro run(fs);
    run.OnCantOpenFile = [](const QString&, TReaction& reaction) {
        reaction = TReaction::AW_IGNORE;
    };
    ASSERT_EQ(backUp(run), archive::kArchiveOk);
    WriteAll(restored("DEMO01.DBF"), "the live table");
    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"));
    EXPECT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    EXPECT_EQ(ReadAll(restored("DEMO01.DBF")), QByteArray("the live table"));
    // The first row is the skipped table, marked as stopping the restore; the memo file left
    // unwritten shows that no other file was restored either.
    EXPECT_TRUE(restoreRun.restoredFiles().first().stopsRestore);
    EXPECT_FALSE(QFile::exists(restored("DEMO02.FPT")));
}

// Names that differ in letter case alone go in once: the one spelled as the mask spells it
// (the one the program opens), else the first in byte order, whichever masks meet them.
TEST_F(ArchiveRun, TakesEachNameOnceWhateverItsLetterCase) {
    WriteAll(data("DEMO01.dbf"), RowsOf(1000, 9));
    WriteAll(data("DEMO02.fPt"), "stray");
    TUBackPro run;
    prepareBackup(run, archive::PracticeMasks("DEMO") << "DEMO##.DBF" << "demo##.dbf");
    ASSERT_EQ(run.Backup(), archive::kArchiveOk) << run.lastError().toStdString();
    QStringList names;
    for (const auto& entry : run.entries())
        names << QFileInfo(QString::fromStdString(entry.path)).fileName();
    EXPECT_EQ(names, QStringList({"DEMO01.dbf", "DEMO02.DBF", "DEMO03.DBF", "DEMO02.FPT",
                                  "DEMO01.CDX"}));
    const QString log = run.log().join('\n');
    // Each left-out twin is reported exactly once, however many masks meet it.
    for (const char* twin : {"DEMO01.DBF", "DEMO02.fPt"})
        EXPECT_EQ(log.count(QString(twin) + " was not backed up"), 1) << log.toStdString();

    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"));
    ASSERT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    EXPECT_EQ(ReadAll(restored("DEMO01.dbf")), RowsOf(1000, 9));
    EXPECT_EQ(ReadAll(restored("DEMO02.FPT")), RowsOf(4097, 4));
}

// A name the table engine keeps for its own files (a replacement's files and journal, a copy an
// earlier restore left, a post journal) is never restored: the restore stops with nothing
// written.
TEST_F(ArchiveRun, RefusesNamesTheEngineKeepsForItsWorkFiles) {
    // A reserved name next to an ordinary file: the reserved one must stop the whole restore,
    // list.txt included.
    for (const char* name : {"DEMO04~pack.swp", "DEMO04~PACK.dbf", "DEMO04.dbf.restoring",
                             "notes.tjl"}) {
        SCOPED_TRACE(name);
        // The folders are emptied each round so that only this round's two files are backed up.
        for (const QString& folder : {backup(), data()})
            for (const QString& file : QDir(folder).entryList(QDir::Files))
                QFile::remove(folder + '/' + file);
        WriteAll(data("list.txt"), "a list");
        WriteAll(data(name), "the engine's");
        TUBackPro backupRun;
        prepareBackup(backupRun, {"*"});
        ASSERT_EQ(backupRun.Backup(), archive::kArchiveOk);
        TUBackPro run;
        prepareRestore(run, {"*"});
        ASSERT_EQ(run.Restore(), archive::kArchiveOk);
        // Hidden files are listed too, so nothing at all may appear in the restore folder.
        EXPECT_EQ(QDir(restored()).entryList(QDir::Files | QDir::Hidden), QStringList());
        int refused = 0;
        for (const auto& row : run.restoredFiles()) {
            if (!row.storedPath.endsWith(name)) continue;
            ++refused;
            EXPECT_TRUE(row.stopsRestore);
            EXPECT_TRUE(row.error.startsWith("Refused")) << row.error.toStdString();
        }
        EXPECT_EQ(refused, 1);
    }
}

TEST_F(ArchiveRun, NothingToCopyIsAllDone) {
    TUBackPro backupRun;
    prepareBackup(backupRun, {"NONE##.dbf"});
    EXPECT_EQ(backupRun.Backup(), archive::kArchiveOk);
    EXPECT_EQ(backupRun.statistic().percentDone, 100);
    // With nothing matched, no volume is written.
    EXPECT_FALSE(QFile::exists(backup("ROVUZADE.001")));

    TUBackPro full;
    ASSERT_EQ(backUp(full), archive::kArchiveOk);
    TUBackPro restoreRun;
    // Masks that match nothing in a real archive: the restore reports no progress and writes no
    // file.
    prepareRestore(restoreRun, archive::PracticeMasks("NONE"));
    int told = 0;
    restoreRun.OnStatistic = [&](const archive::TBackupStatistic&, bool&) { ++told; };
    EXPECT_EQ(restoreRun.Restore(), archive::kArchiveOk);
    EXPECT_EQ(restoreRun.statistic().percentDone, 100);
    EXPECT_EQ(told, 0);
    EXPECT_TRUE(QDir(restored()).entryList(QDir::Files).isEmpty());
}

TEST_F(ArchiveRun, RefusesFilesOfTwoGigabytesOrMore) {
    QFile big(data("DEMO04.DBF"));
    ASSERT_TRUE(big.open(QIODevice::WriteOnly));
    // 2^31 bytes is exactly the smallest size refused.
    ASSERT_TRUE(big.resize(qint64(1) << 31));  // sparse
    big.close();
    TUBackPro run;
    EXPECT_EQ(backUp(run), archive::kFileReadError);
    EXPECT_TRUE(run.lastError().contains("DEMO04.DBF")) << run.lastError().toStdString();
    EXPECT_TRUE(run.lastError().contains("2 GB")) << run.lastError().toStdString();
    EXPECT_FALSE(QFile::exists(backup("ROVUZADE.001")));
}

// A run with no masks is refused, and so is a base name that contains a dot.
TEST_F(ArchiveRun, RefusesBadParametersAndAMissingFirstDisk) {
    TUBackPro noMasks;
    noMasks.BackupDestination = backup();
    EXPECT_EQ(noMasks.Backup(), archive::kParameterError);
    TUBackPro dotted;
    dotted.ArchiveBaseName = "ROVUZADE.ARC";
    EXPECT_EQ(backUp(dotted), archive::kParameterError);

    TUBackPro restoreRun;
    prepareRestore(restoreRun, archive::PracticeMasks("DEMO"));
    int asked = 0;
    // The restore folder has no volume, so disk 1 is asked for again after each answer until the
    // third answer aborts.
    restoreRun.OnNextDisk = [&](int disk, TReaction& reaction) {
        EXPECT_EQ(disk, 1);
        if (++asked == 3) reaction = TReaction::AW_ABORT;
    };
    EXPECT_EQ(restoreRun.Restore(), archive::kWrongMedium);
    EXPECT_EQ(asked, 3);
}

}  // namespace
}  // namespace tolvenix::test
