// A practice restored from an archive: all or nothing. A restore killed at any of its writes and
// renames leaves, once the tables are opened again, every table, memo and index all old or all
// new with every tag finding every row; a full disk at any write leaves the practice exactly as
// it was; archive rows with hostile names or files that cannot be valid change nothing outside
// the open practice's own files, and are named as what stopped the restore.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDirIterator>
#include <QSet>
#include <algorithm>
#include <map>

#include "backup/archive/archive_masks.h"
#include "backup/archive/archive_test_support.h"
#include "core/data/data_dictionary.h"
#include "core/maintenance/restore_marks.h"
#include "db/crash_steps.h"
#include "db/crashing_child.h"
#include "db/db_test_util.h"
#include "tolvenix/db/fault_injecting_file_system.h"
#include "tolvenix/db/table.h"
#include "tolvenix/db/table_files.h"

namespace tolvenix::test {
namespace {

using Snapshot = std::map<QString, QByteArray>;

// Every file under `folder` (sub-folders included) and its bytes.
Snapshot snapshot(const QString& folder) {
    Snapshot out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        out[path] = ReadAll(path);
    }
    return out;
}

// Table n of the practice as the dictionary gives it, with its tags, 30 rows with notes and four
// deleted rows, so that a pack changes its table, memo and index.
std::string makePracticeTable(db::testing::TempDir& dir, const QString& file, int number) {
    const std::string path = dir.path(file.toStdString());
    auto fields = db::parseFieldList(TableFieldList(number).toStdString());
    EXPECT_TRUE(fields.ok());
    EXPECT_TRUE(db::createTable(path, *fields).ok());
    {
        auto table = db::Table::open(path, db::AccessMode::Exclusive);
        EXPECT_TRUE(table.ok()) << table.status().message();
        for (const DictTagDef& tag : TableTags(number))
            EXPECT_TRUE((*table)->addIndexTag(tag.name, tag.key, tag.descending).ok());
    }
    auto c = db::Cursor::open(path, db::AccessMode::Exclusive);
    EXPECT_TRUE(c.ok());
    for (int i = 1; i <= 30; ++i) {
        EXPECT_TRUE((*c)->append().ok());
        EXPECT_TRUE((*c)->setString("CODE", "C" + std::to_string(i)).ok());
        EXPECT_TRUE((*c)->setMemoText("NOTES", std::string(size_t(40 * i), char('a' + i % 26))).ok());
        EXPECT_TRUE((*c)->post().ok());
    }
    for (uint32_t r : {3u, 8u, 9u, 20u}) EXPECT_TRUE((*c)->table().setDeleted(r, true).ok());
    return path;
}

// Each live row's code and note, after the table's opening; its index proved against its rows.
std::vector<std::string> rowsOf(const QString& path) {
    auto table = db::Table::open(path.toStdString(), db::AccessMode::Shared);
    EXPECT_TRUE(table.ok()) << table.status().message();
    if (!table) return {};
    const db::Status checked = (*table)->checkIndex();
    EXPECT_TRUE(checked.ok()) << checked.message();
    table = db::Status();
    auto c = db::Cursor::open(path.toStdString(), db::AccessMode::Shared);
    EXPECT_TRUE(c.ok()) << c.status().message();
    std::vector<std::string> rows;
    if (!c) return rows;
    for (db::Status moved = (*c)->first(); moved && !(*c)->eof(); moved = (*c)->next()) {
        auto note = (*c)->memoText("NOTES");
        EXPECT_TRUE(note.ok()) << note.status().message();
        rows.push_back((*c)->asString("CODE") + "|" + (note.ok() ? *note : ""));
    }
    return rows;
}

class PracticeRestore : public ArchiveTest {
protected:
    static constexpr int kTables = 3;
    // Tables of the practice with a code, notes and tags.
    static constexpr int kNumbers[kTables] = {TableNo::Patient, TableNo::Code, TableNo::Contact};

    void SetUp() override {
        ArchiveTest::SetUp();
        QDir(m_dir.path()).mkdir("old");
        // The live practice (old) and the one in the archive (new): each table of the new one
        // has a changed row and note and was packed, so its table, memo and index all differ.
        db::testing::TempDir made;
        for (int n = 1; n <= kTables; ++n) {
            const std::string path = makePracticeTable(made, table(n), kNumbers[n - 1]);
            copyTable(QString::fromStdString(made.dir()), old(), n);
            auto c = db::Cursor::open(path, db::AccessMode::Exclusive);
            ASSERT_TRUE(c.ok());
            db::Status s = (*c)->first();
            if (s) s = (*c)->edit();
            if (s) s = (*c)->setString("CODE", "RESTORED");
            if (s) s = (*c)->setMemoText("NOTES", std::string(700, 'n'));
            if (s) s = (*c)->post();
            if (s) s = (*c)->table().pack();
            ASSERT_TRUE(s.ok()) << s.message();
            c = db::Status();
            copyTable(QString::fromStdString(made.dir()), data(), n);
        }
        archive::TUBackPro run;
        prepareBackup(run, archive::PracticeMasks("DEMO"));
        ASSERT_EQ(run.Backup(), archive::kArchiveOk);
        for (int n = 1; n <= kTables; ++n) {
            m_oldRows.push_back(rowsOf(old(table(n))));
            m_newRows.push_back(rowsOf(data(table(n))));
            ASSERT_NE(m_oldRows.back(), m_newRows.back());
        }
    }

    static QString table(int n) {
        return QStringLiteral("DEMO%1.dbf").arg(kNumbers[n - 1], 2, 10, QChar('0'));
    }
    QString old(const QString& name = {}) const { return path("old", name); }
    static void copyTable(const QString& from, const QString& to, int n) {
        for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
            const QString name = table(n).chopped(4) + ext;
            QFile::remove(to + '/' + name);
            ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name)) << name.toStdString();
        }
    }
    void putOldPracticeBack() {
        for (const QString& name : QDir(restored()).entryList(QDir::Files)) {
            QFile::remove(restored(name));
        }
        for (int n = 1; n <= kTables; ++n) copyTable(old(), restored(), n);
    }
    // An archive of the new practice without the index of its second table, in a folder of
    // its own.
    QString archiveWithoutAnIndex() {
        QDir(m_dir.path()).mkdir("noindex");
        archive::TUBackPro run;
        run.BackupDestination = path("noindex", {});
        run.IncludeNames << data("DEMO##.dbf") << data("DEMO##.fpt")
                         << data(table(1).chopped(4) + ".cdx") << data(table(3).chopped(4) + ".cdx");
        EXPECT_EQ(run.Backup(), archive::kArchiveOk);
        return run.BackupDestination;
    }
    int restoreThrough(db::FileSystem& fs, const QString& from = {}) {
        archive::TUBackPro run(fs);
        run.BackupDestination = from.isEmpty() ? backup() : from;
        run.CompressionThreads = 1;
        archive::PreparePracticeRestore(run, restored(), "DEMO");
        const int code = run.Restore();
        for (const auto& row : run.restoredFiles()) {
            if (!row.error.isEmpty()) return -1;
        }
        return code;
    }

    // Kills a restore from `from` (the whole archive when empty) at a sample of its changes
    // (db/crash_steps.h says how to kill it at every one); each time the next opening finds the
    // whole old or the whole new practice.
    void killAtEveryChange(const QString& from) {
        const db::testing::CrashSteps steps(6);
        SCOPED_TRACE(steps.repeat());
        bool finished = false;
        QSet<QString> tellings;
        for (int crashAt = 1; crashAt < 2000 && !finished; ++crashAt) {
            if (!steps.cuts(crashAt)) continue;
            SCOPED_TRACE("killed at change " + std::to_string(crashAt));
            putOldPracticeBack();
            // Copies an earlier restore left and never put in place: the opening clears them too.
            WriteAll(restored("DEMO10.dbf.restoring"), "left by an earlier restore");
            WriteAll(restored("DEMO16.CDX.restoring"), "left by an earlier restore");
            const int outcome = db::testing::runCrashing(crashAt, [&](db::FileSystem& fs) {
                return restoreThrough(fs, from) == archive::kArchiveOk;
            });
            ASSERT_TRUE(outcome == 0 || outcome == 1) << "the restore failed without a kill";
            finished = outcome == 1;
            // The next opening, table by table, from the last: whichever comes first settles all.
            std::vector<std::vector<std::string>> seen(kTables);
            for (int n = kTables; n >= 1; --n) seen[size_t(n - 1)] = rowsOf(restored(table(n)));
            const bool allOld = seen == m_oldRows, allNew = seen == m_newRows;
            EXPECT_TRUE(allOld || allNew);
            if (finished) {
                EXPECT_TRUE(allNew);
            }
            // The practice's opening says which way an interrupted restore went.
            auto settled =
                RestoreMarks::SettleInterrupted(db::FileSystem::posix(), restored(), "DEMO");
            ASSERT_TRUE(settled.ok()) << settled.status().message();
            const QString told = *settled;
            // A kill that left the old practice is told, however early it came.
            if (!finished && allOld) {
                EXPECT_EQ(told, kInterruptedRestoreUndoneMessage);
            }
            if (finished || told.isEmpty()) {
                EXPECT_EQ(told, QString());
            } else {
                EXPECT_EQ(told, allNew ? kInterruptedRestoreFinishedMessage
                                       : kInterruptedRestoreUndoneMessage);
                tellings.insert(told);
            }
            EXPECT_EQ(QDir(restored()).entryList({"*~pack*", "*.restoring"}, QDir::Files),
                      QStringList());
        }
        EXPECT_TRUE(finished) << "the restore has more changes than tried";
        if (steps.stride() == 1) {
            EXPECT_EQ(tellings.size(), 2) << "both ways an interrupted restore goes were told";
        }
    }

    std::vector<std::vector<std::string>> m_oldRows, m_newRows;
};

TEST_F(PracticeRestore, AKilledRestoreOpensAsTheWholeOldOrTheWholeNewPractice) {
    killAtEveryChange({});
}

// A table of the archive without its index gets one built from its rows, killed or not.
TEST_F(PracticeRestore, AKilledRestoreThatBuildsAnIndexOpensAsTheWholeOldOrTheWholeNewPractice) {
    killAtEveryChange(archiveWithoutAnIndex());
}

// A restore killed once its journals were complete, met from the practice's folder under
// another path (as another workstation mounts the share): the opening there finishes it and
// says so, and nothing of it is left.
TEST_F(PracticeRestore, AKilledRestoreIsFinishedFromItsFolderUnderAnotherPath) {
    putOldPracticeBack();
    const int outcome = db::testing::runCrashingAtRename(
        1, [&](db::FileSystem& fs) { return restoreThrough(fs) == archive::kArchiveOk; });
    ASSERT_EQ(outcome, 0) << "the restore was not killed";
    ASSERT_FALSE(QDir(restored()).entryList({"*~pack.swp"}, QDir::Files).isEmpty());
    const QString moved = path("moved", {});
    ASSERT_TRUE(QDir().rename(restored(), moved));

    for (int n = 1; n <= kTables; ++n)
        EXPECT_EQ(rowsOf(moved + '/' + table(n)), m_newRows[size_t(n - 1)]);
    auto settled = RestoreMarks::SettleInterrupted(db::FileSystem::posix(), moved, "DEMO");
    ASSERT_TRUE(settled.ok()) << settled.status().message();
    EXPECT_EQ(*settled, kInterruptedRestoreFinishedMessage);
    EXPECT_EQ(QDir(moved).entryList({"*~pack*", "*.restoring", "*RESTORE.*"}, QDir::Files),
              QStringList());
}

// A restore cut by a power cut (simulated: what no sync made lasting is undone, see
// FaultInjectingFileSystem::powerCutAtChange) at a sample of its changes and right after it
// ended: the next opening finds the whole old or the whole new practice, the new one after the
// end. Not covered: a disk that writes unsynced changes back out of program order.
TEST_F(PracticeRestore, APowerCutLeavesTheWholeOldOrTheWholeNewPractice) {
    using Loss = db::FaultInjectingFileSystem::Loss;
    putOldPracticeBack();
    int changes = 0;
    {
        db::FaultInjectingFileSystem counting;
        ASSERT_EQ(restoreThrough(counting), archive::kArchiveOk);
        changes = counting.changes();
    }
    const QString stash = m_dir.path() + "/stash";
    const db::testing::CrashSteps steps(std::max(1, changes / 6));
    SCOPED_TRACE(steps.repeat());
    for (const Loss loss : {Loss::Lost, Loss::Torn}) {
        for (int at = 1; at <= changes + 1; ++at) {
            if (at <= changes && !steps.cuts(at, uint64_t(loss))) continue;
            SCOPED_TRACE("power cut at change " + std::to_string(at) + " of " +
                         std::to_string(changes) + (loss == Loss::Torn ? ", torn" : ", lost"));
            putOldPracticeBack();
            QDir(stash).removeRecursively();
            ASSERT_TRUE(QDir().mkpath(stash));
            const pid_t child = ::fork();
            if (child == 0) {
                db::FaultInjectingFileSystem fs;
                fs.powerCutAtChange(at, loss, {restored().toStdString()}, stash.toStdString(),
                                    steps.seed() + uint64_t(at));
                const bool done = restoreThrough(fs) == archive::kArchiveOk;
                fs.change();
                ::_exit(done ? 1 : 3);
            }
            int status = 0;
            ASSERT_EQ(::waitpid(child, &status, 0), child);
            ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
            std::vector<std::vector<std::string>> seen(kTables);
            for (int n = kTables; n >= 1; --n) seen[size_t(n - 1)] = rowsOf(restored(table(n)));
            const bool allNew = seen == m_newRows;
            EXPECT_TRUE(allNew || seen == m_oldRows);
            if (at > changes) {
                EXPECT_TRUE(allNew);
            }
            // The marks go, as the next opening takes them (its message is not what is tried).
            auto settled =
                RestoreMarks::SettleInterrupted(db::FileSystem::posix(), restored(), "DEMO");
            ASSERT_TRUE(settled.ok()) << settled.status().message();
        }
    }
}

TEST_F(PracticeRestore, AFullDiskAtAnyWriteLeavesThePracticeExactlyAsItWas) {
    bool finished = false;
    for (int nth = 1; nth < 400 && !finished; ++nth) {
        SCOPED_TRACE("disk full at write " + std::to_string(nth));
        putOldPracticeBack();
        const Snapshot before = snapshot(restored());
        db::FaultInjectingFileSystem fs;
        fs.injectAt(nth, db::FaultInjectingFileSystem::Fault::DiskFull, true);
        finished = restoreThrough(fs) == archive::kArchiveOk;
        if (!finished) {
            EXPECT_EQ(snapshot(restored()), before);
        }
    }
    EXPECT_TRUE(finished);
    for (int n = 1; n <= kTables; ++n) EXPECT_EQ(rowsOf(restored(table(n))), m_newRows[n - 1]);
}

// Archive rows under hostile names, or holding files that cannot be valid, against two practices
// in one folder (DEMO open, DEMOX beside it).
TEST_F(PracticeRestore, HostileRowsChangeNothingButTheOpenPracticesOwnFiles) {
    const QByteArray tableBytes = ReadAll(data("DEMO04.dbf"));
    // The header as it is (it counts the rows), without them.
    const QByteArray headerOnly =
        tableBytes.left(uint8_t(tableBytes[8]) | uint8_t(tableBytes[9]) << 8);
    struct Case {
        const char* what;
        std::string tableRow;  // the stored name of DEMO04.dbf
        std::string extraRow;  // empty: none
        QByteArray extra;
        bool refused;
    } cases[] = {
        {"NUL before another practice's name", "C:\\TOLV\\DEMO04.dbf",
         std::string("DEMO10.dbf\0/DEMOX10.dbf", 23), tableBytes, true},
        {"control byte", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO10\x07.dbf", tableBytes, true},
        {"NUL before a climb", "C:\\TOLV\\DEMO04.dbf", std::string("DEMO16.dbf\0/../../x.dbf", 23),
         tableBytes, true},
        {"relative climb", "C:\\TOLV\\DEMO04.dbf", "..\\DEMO10.dbf", tableBytes, true},
        {"absolute climb", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\..\\..\\DEMO10.dbf", tableBytes, true},
        {"0-byte table", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO10.dbf", QByteArray(), true},
        {"header-only table", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO10.dbf", headerOnly, true},
        {"0-byte index", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO10.cdx", QByteArray(), true},
        {"short memo file", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO10.fpt", QByteArray(100, 'm'),
         true},
        {"absolute POSIX path", "/etc/DEMO04.dbf", "", {}, false},
        {"other practice, absolute Windows path", "C:\\TOLV\\DEMO04.dbf",
         "C:\\WINDOWS\\DEMOX04.dbf", tableBytes, false},
        {"other practice, absolute POSIX path", "C:\\TOLV\\DEMO04.dbf", "/DEMOX10.dbf", tableBytes,
         false},
        {"case twin", "C:\\TOLV\\DEMO04.dbf", "C:\\TOLV\\DEMO04.DBF", tableBytes, false},
    };
    QDir(m_dir.path()).mkdir("rows");
    const QString rows = path("rows", {}) + '/';
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The archive: DEMO04's memo and index, its table as R1, and R2 (renamed below).
        for (const QString& name : QDir(rows).entryList(QDir::Files)) QFile::remove(rows + name);
        for (const char* name : {"DEMO04.fpt", "DEMO04.cdx"}) QFile::copy(data(name), rows + name);
        WriteAll(rows + "R1.dbf", tableBytes);
        if (!c.extraRow.empty()) WriteAll(rows + "R2.dbf", c.extra);
        for (const QString& name : QDir(backup()).entryList(QDir::Files)) {
            QFile::remove(backup(name));
        }
        archive::TUBackPro writer;
        writer.BackupDestination = backup();
        writer.KeepArchiveFlags = true;
        writer.IncludeNames = {rows + "*"};
        ASSERT_EQ(writer.Backup(), archive::kArchiveOk);
        QByteArray volume = ReadAll(backup("ROVUZADE.001"));
        for (size_t i = 0; i < writer.entries().size(); ++i) {
            auto* row = reinterpret_cast<uint8_t*>(volume.data()) + archive::kHeaderSize + 4 +
                        i * archive::kEntrySize;
            archive::ArchiveFileEntry entry;
            ASSERT_TRUE(archive::decodeEntry(row, &entry));
            if (entry.path.ends_with("R1.dbf")) entry.path = c.tableRow;
            if (entry.path.ends_with("R2.dbf")) entry.path = c.extraRow;
            archive::encodeEntry(entry, row);
        }
        WriteAll(backup("ROVUZADE.001"), volume);

        putOldPracticeBack();
        for (int n = 1; n <= kTables; ++n) {
            for (const char* ext : {".dbf", ".fpt", ".cdx"}) {
                const QString name = table(n).chopped(4) + ext;
                QFile::copy(old(name), restored(QString(name).replace("DEMO", "DEMOX")));
            }
        }
        const Snapshot before = snapshot(m_dir.path());
        archive::TUBackPro run;
        run.BackupDestination = backup();
        archive::PreparePracticeRestore(run, restored(), "DEMO");
        ASSERT_EQ(run.Restore(), archive::kArchiveOk) << run.lastError().toStdString();

        Snapshot expected = before;
        Snapshot after = snapshot(m_dir.path());
        if (!c.refused) {
            for (const char* name : {"DEMO04.dbf", "DEMO04.fpt"}) {
                expected[restored(name)] = ReadAll(data(name));
            }
            // The index is built from the restored rows (rowsOf below proves it against them).
            expected[restored("DEMO04.cdx")] = after[restored("DEMO04.cdx")];
        }
        EXPECT_EQ(after, expected);
        int stopping = 0;
        for (const auto& row : run.restoredFiles()) {
            if (!row.stopsRestore) continue;
            ++stopping;
            EXPECT_EQ(row.storedPath.toLatin1().toStdString(), c.extraRow);
            EXPECT_FALSE(row.error.isEmpty());
        }
        EXPECT_EQ(stopping, c.refused ? 1 : 0);
        if (!c.refused) {
            EXPECT_EQ(rowsOf(restored("DEMO04.dbf")), m_newRows[0]);
        }
        if (c.extraRow == "C:\\TOLV\\DEMO04.DBF") {
            EXPECT_TRUE(run.restoredFiles().last().error.startsWith("Left out"));
        }
    }
}

}  // namespace
}  // namespace tolvenix::test
