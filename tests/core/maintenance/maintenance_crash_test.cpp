// Maintenance runs interrupted at every step of their replacement of a table: the next opening
// finds the complete old set or the complete new one, and says which; the work files of one
// practice are never touched by another's run.
#include <signal.h>
#include <sys/resource.h>

#include <QDir>
#include <QFile>

#include "core/maintenance/maintenance_run.h"
#include "core/maintenance/maintenance_texts.h"
#include "core/maintenance/maintenance_work_files.h"
#include "core/shell/messages.h"
#include "db/crashing_child.h"
#include "maintenance_test_support.h"
#include "tolvenix/db/fault_injecting_file_system.h"

using namespace tolvenix;
using namespace tolvenix::testing;

namespace {

// The files of one table set by lower-case extension, with their bytes.
QMap<QString, QByteArray> setOf(const QString& base) {
    QMap<QString, QByteArray> files;
    for (const QString& file : WorkFiles::ExistingFiles(base)) {
        QFile f(file);
        if (f.open(QIODevice::ReadOnly)) files[QFileInfo(file).suffix().toLower()] = f.readAll();
    }
    return files;
}

void writeSet(const QString& base, const QMap<QString, QByteArray>& files, int upTo = 99) {
    int n = 0;
    for (auto it = files.begin(); it != files.end() && n < upTo; ++it, ++n) {
        QFile f(base + "." + it.key());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(it.value());
    }
}

// Every step of a replacement as the runs take them, one file at a time; a crash after any
// number of them is settled by the next opening.
TEST(InterruptedRun, EveryCrashPointLeavesTheCompleteOldOrNewTable) {
    TestPractice practice;
    practice.createAll();
    for (int i = 1; i <= 3; ++i)
        practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
    const QString table = practice.tableFile(TableNo::Recall);
    const QString base = WorkFiles::BaseOf(table);
    const QString work = WorkFiles::WorkBase(table);
    const auto oldSet = setOf(base);
    practice.addRow(TableNo::Recall, {{"DESC", "Recall 4"}});
    const auto newSet = setOf(base);
    ASSERT_NE(oldSet, newSet);
    ASSERT_GE(oldSet.size(), 2);

    // The steps, each a function; `n` of them run before the crash.
    std::vector<std::function<void()>> steps;
    steps.push_back([&] { ASSERT_TRUE(WorkFiles::BeginReplacement(work, table).ok()); });
    for (const QString& ext : oldSet.keys())
        steps.push_back(
            [&, ext] { ASSERT_TRUE(QFile::rename(base + "." + ext, work + "." + ext)); });
    for (int files = 1; files <= newSet.size(); ++files)
        steps.push_back([&, files] { writeSet(base, newSet, files); });
    steps.push_back([&] { ASSERT_TRUE(WorkFiles::CompleteReplacement(work, table).ok()); });
    const size_t complete = steps.size();
    for (const QString& ext : oldSet.keys())
        steps.push_back([&, ext] { ASSERT_TRUE(QFile::remove(work + "." + ext)); });
    steps.push_back([&] { ASSERT_TRUE(WorkFiles::FinishReplacement(work).ok()); });

    for (size_t crash = 0; crash <= steps.size(); ++crash) {
        SCOPED_TRACE(crash);
        (void)WorkFiles::DeleteSet(base);
        (void)WorkFiles::DeleteSet(work);
        writeSet(base, oldSet);
        for (size_t i = 0; i < crash; ++i) steps[i]();
        auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
        ASSERT_TRUE(settled.ok()) << settled.status().message();
        const bool finished = crash >= complete;
        EXPECT_EQ(setOf(base), finished ? newSet : oldSet);
        EXPECT_TRUE(WorkFiles::ExistingFiles(work).isEmpty());
        EXPECT_FALSE(QFile::exists(work + ".run"));
        EXPECT_FALSE(QFile::exists(work + ".done"));
        const QString expected = crash == 0 || crash == steps.size() ? QString()
                                 : finished
                                     ? MaintenanceText::InterruptedRunFinishedMessage("DATA17.dbf")
                                     : MaintenanceText::InterruptedRunUndoneMessage("DATA17.dbf");
        EXPECT_EQ(*settled, expected);
    }
}

// A marker left by an earlier version says in its text whether the new set was complete; the
// opening still reads it so.
TEST(InterruptedRun, AnEarlierVersionsMarkerIsSettledByItsText) {
    for (const bool complete : {false, true}) {
        SCOPED_TRACE(complete);
        TestPractice practice;
        practice.createAll();
        practice.addRow(TableNo::Recall, {{"DESC", "Recall 1"}});
        const QString table = practice.tableFile(TableNo::Recall);
        const QString base = WorkFiles::BaseOf(table);
        const QString work = WorkFiles::WorkBase(table);
        const auto oldSet = setOf(base);
        ASSERT_TRUE(WorkFiles::RenameSet(base, work).ok());
        writeSet(base, {{"dbf", "new rows"}});
        QFile marker(work + ".run");
        ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
        marker.write(QStringLiteral("DATA17.dbf\n%1\n%2\ndelete\n")
                         .arg(complete ? "complete" : "copying",
                              QStringList(oldSet.keys()).join(' '))
                         .toUtf8());
        marker.close();
        auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
        ASSERT_TRUE(settled.ok()) << settled.status().message();
        EXPECT_EQ(*settled, complete ? MaintenanceText::InterruptedRunFinishedMessage("DATA17.dbf")
                                     : MaintenanceText::InterruptedRunUndoneMessage("DATA17.dbf"));
        const QMap<QString, QByteArray> newSet{{"dbf", "new rows"}};
        EXPECT_EQ(setOf(base), complete ? newSet : oldSet);
        EXPECT_TRUE(WorkFiles::ExistingFiles(work).isEmpty());
        EXPECT_FALSE(QFile::exists(work + ".run"));
    }
}

// Rebuild Indexes killed at each of its changes: the next opening puts the old index back or
// keeps the new one, and the header claims the structural index either way (without the mark,
// posts would change the index without taking its lock).
TEST(InterruptedRun, AKilledRebuildOfIndexesLeavesTheHeadersIndexMark) {
    TestPractice practice;
    practice.createAll();
    for (int i = 1; i <= 20; ++i)
        practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
    const QString table = practice.tableFile(TableNo::Recall);
    const auto rows = practice.rows(TableNo::Recall);
    const auto mark = [&] {
        QFile file(table);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll().mid(28, 1);
    };
    const QByteArray before = mark();
    ASSERT_EQ(before.size(), 1);
    ASSERT_TRUE(before[0] & 0x01);
    // The tables are opened as they were; the run's own changes go through `fs`.
    const auto reindex = [&](db::FileSystem& fs) {
        practice.openAll();
        practice.module().FileSystem = &fs;
        ScriptedMessages messages;
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        const bool done = run.Process(MaintenanceMode::Reindex, only(TableNo::Recall));
        practice.closeAll();
        practice.module().FileSystem = &db::FileSystem::posix();
        return done;
    };
    db::FaultInjectingFileSystem counting;
    ASSERT_TRUE(reindex(counting));
    const int changes = counting.changes();
    ASSERT_GT(changes, 2);

    for (int killAt = 1; killAt <= changes; ++killAt) {
        SCOPED_TRACE(killAt);
        ASSERT_EQ(db::testing::runCrashing(killAt, reindex), 0);
        auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
        ASSERT_TRUE(settled.ok()) << settled.status().message();
        EXPECT_EQ(mark(), before);
        auto opened = db::testing::openOnceLetGo(table.toStdString(), db::AccessMode::Shared, 500);
        ASSERT_TRUE(opened.ok()) << opened.status().message();
        const db::Status checked = (*opened)->checkIndex();
        EXPECT_TRUE(checked.ok()) << checked.message();
        opened = db::Status();
        EXPECT_EQ(practice.rows(TableNo::Recall), rows);
    }
}

// Another practice in the same folder has an interrupted run waiting for its next opening:
// this practice's run leaves its work set alone, and that opening still puts its table back.
TEST(InterruptedRun, APracticeNeverTouchesAnotherPracticesWorkFiles) {
    TestPractice practice;
    practice.createAll();
    practice.addRow(TableNo::Employee, {{"EMPLOYEE", "E1"}});
    const QString mine = WorkFiles::BaseOf(practice.tableFile(TableNo::Employee));
    const QString other = practice.path("OTHR04");
    for (const QString& file : WorkFiles::ExistingFiles(mine))
        ASSERT_TRUE(QFile::copy(file, other + "." + QFileInfo(file).suffix()));
    const auto otherSet = setOf(other);
    const QString otherWork = WorkFiles::WorkBase(other + ".dbf");
    ASSERT_TRUE(WorkFiles::BeginReplacement(otherWork, other + ".dbf").ok());
    ASSERT_TRUE(WorkFiles::RenameSet(other, otherWork).ok());
    const auto waiting = setOf(otherWork);

    practice.openAll();
    ScriptedMessages messages;
    MaintenanceProgress progress;
    MaintenanceRun run(practice, progress);
    ASSERT_TRUE(run.Process(MaintenanceMode::Rebuild, only(TableNo::Employee)));
    EXPECT_TRUE(messages.shown().isEmpty());
    EXPECT_EQ(setOf(otherWork), waiting);
    EXPECT_EQ(practice.rows(TableNo::Employee).size(), 1);

    auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "OTHR");
    ASSERT_TRUE(settled.ok());
    EXPECT_EQ(*settled, MaintenanceText::InterruptedRunUndoneMessage("OTHR04.dbf"));
    EXPECT_EQ(setOf(other), otherSet);
}

// The leftovers of a marker torn as it was written go with the settling, and one that cannot
// go is the settling's answer: left, every opening would find something to settle.
TEST(InterruptedRun, ATornMarkerThatCannotGoIsTheAnswer) {
    struct Case {
        const char* name;
        bool runMarker;   // a marker too short to read beside the torn one
        bool cannotGo;    // the torn one is a folder with a file in it
    };
    const Case cases[] = {
        {"run torn before its marker", false, false},
        {"run torn before its marker, leftover stuck", false, true},
        {"unreadable marker", true, false},
        {"unreadable marker, leftover stuck", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestPractice practice;
        practice.createAll();
        const QString work =
            c.runMarker ? WorkFiles::WorkBase(practice.tableFile(TableNo::Recall))
                        : QDir(practice.dir()).filePath("DATA" + MaintenanceText::kRebuildWorkName);
        const QString torn = work + ".run.new";
        if (c.runMarker) {
            QFile marker(work + ".run");
            ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
            marker.write("DATA17.dbf\n");
        }
        if (c.cannotGo) {
            ASSERT_TRUE(QDir().mkpath(torn));
            QFile inside(torn + "/kept");
            ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
        } else {
            QFile file(torn);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("DATA17");
        }
        auto settled = WorkFiles::SettleInterruptedRun(practice.dir(), "DATA");
        EXPECT_EQ(settled.ok(), !c.cannotGo) << settled.status().message();
        EXPECT_EQ(QFileInfo::exists(torn), c.cannotGo);
    }
}

// A file-size limit stands in for a disk that fills up while the new table is written: the run
// stops, says so, and the table is exactly as it was, index and all.
TEST(InterruptedRun, ADiskThatFillsDuringTheCopyLeavesTheOldTableAndSaysSo) {
    for (MaintenanceMode mode :
         {MaintenanceMode::Pack, MaintenanceMode::Rebuild, MaintenanceMode::Reindex}) {
        SCOPED_TRACE(int(mode));
        TestPractice practice;
        practice.createAll();
        for (int i = 1; i <= 300; ++i)
            practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
        const QString table = practice.tableFile(TableNo::Recall);
        const QString base = WorkFiles::BaseOf(table);
        const auto before = setOf(base);
        const auto rows = practice.rows(TableNo::Recall);
        practice.openAll();

        ScriptedMessages messages;
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        struct rlimit saved {};
        ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit full = saved;
        // Room for half the file the run writes: the table, or for a reindex its index.
        const QString written = mode == MaintenanceMode::Reindex ? base + ".cdx" : table;
        full.rlim_cur = rlim_t(QFileInfo(written).size() / 2);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        const bool done = run.Process(mode, only(TableNo::Recall));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(done);
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.lastText().startsWith("DATA17.dbf could not be rebuilt"))
            << messages.lastText().toStdString();
        EXPECT_TRUE(
            messages.lastText().endsWith("The table has been left as it was before the run."))
            << messages.lastText().toStdString();
        practice.closeAll();
        EXPECT_EQ(setOf(base), before);
        EXPECT_EQ(practice.rows(TableNo::Recall), rows);
        EXPECT_TRUE(WorkFiles::ExistingFiles(WorkFiles::WorkBase(table)).isEmpty());
    }
}

// The order in which a run's changes reach the disk, table by table: the marker and its folder
// are synced before the old files move; each new file is synced after its last change and
// before the marker's rename says the set is complete, and the folder after that rename; in
// between nothing else is synced (no sync per file step); the old set goes only once the
// completion is synced, and the run ends with the folder synced. A power cut anywhere thus
// finds the whole old set or the whole new one.
TEST(InterruptedRun, EachTableIsMadeLastingAtOneSyncPoint) {
    using Kind = db::FileEvent::Kind;
    for (MaintenanceMode mode :
         {MaintenanceMode::Pack, MaintenanceMode::Rebuild, MaintenanceMode::Reindex}) {
        SCOPED_TRACE(int(mode));
        TestPractice practice;
        practice.createAll();
        for (int i = 1; i <= 40; ++i) {
            practice.addRow(TableNo::Recall, {{"DESC", QStringLiteral("Recall %1").arg(i)}});
            practice.addRow(TableNo::Patient, {{"CODE", QStringLiteral("P%1").arg(i)},
                                               {"LASTNAME", QStringLiteral("Name %1").arg(i)}});
        }
        practice.openAll();
        db::FaultInjectingFileSystem watched;
        std::vector<db::FileEvent> log;
        practice.module().FileSystem = &watched;
        watched.record(&log);
        ScriptedMessages messages;
        MaintenanceProgress progress;
        MaintenanceRun run(practice, progress);
        TableTicks ticks{};
        ticks[size_t(TableNo::Patient - 1)] = ticks[size_t(TableNo::Recall - 1)] = true;
        ASSERT_TRUE(run.Process(mode, ticks)) << messages.lastText().toStdString();
        watched.record(nullptr);
        practice.module().FileSystem = &db::FileSystem::posix();

        const std::string work = WorkFiles::WorkBase(practice.tableFile(TableNo::Patient))
                                     .toStdString();
        // The first event from `from` on that matches, or the log's size.
        const auto find = [&](size_t from, const auto& matches) {
            while (from < log.size() && !matches(log[from])) ++from;
            return from;
        };
        const auto is = [](Kind kind, const std::string& path, const std::string& to = {}) {
            return [=](const db::FileEvent& e) {
                return e.kind == kind && e.path == path && (to.empty() || e.to == to);
            };
        };
        const auto under = [](const std::string& path, const std::string& base) {
            return path.starts_with(base + ".");
        };
        size_t at = 0;
        for (int table : {TableNo::Patient, TableNo::Recall}) {
            SCOPED_TRACE(table);
            const std::string base =
                WorkFiles::BaseOf(practice.tableFile(table)).toStdString();
            const size_t marker = find(at, is(Kind::Sync, work + ".run.new"));
            const size_t named = find(marker, is(Kind::Rename, work + ".run.new", work + ".run"));
            const size_t begun = find(named, [](const db::FileEvent& e) {
                return e.kind == Kind::SyncFolder;
            });
            const size_t moved = find(at, [&](const db::FileEvent& e) {
                return e.kind == Kind::Rename && under(e.path, base) && under(e.to, work);
            });
            ASSERT_LT(marker, named);
            ASSERT_LT(named, begun);
            ASSERT_LT(begun, moved);
            const size_t complete = find(moved, is(Kind::Rename, work + ".run", work + ".done"));
            ASSERT_LT(complete, log.size());
            // Between the move and the completion: the new files' changes, then their syncs.
            size_t lastChange = moved;
            for (size_t i = moved; i < complete; ++i) {
                const db::FileEvent& e = log[i];
                EXPECT_NE(e.kind, Kind::SyncFolder) << i;
                if (e.kind == Kind::Sync) continue;
                lastChange = i;
            }
            for (const QString& file : WorkFiles::ExistingFiles(QString::fromStdString(base))) {
                const size_t synced = find(lastChange, is(Kind::Sync, file.toStdString()));
                EXPECT_LT(synced, complete) << file.toStdString();
            }
            for (size_t i = moved; i < lastChange; ++i)
                EXPECT_NE(log[i].kind, Kind::Sync) << i << " " << log[i].path;
            const size_t lasting = find(complete, [](const db::FileEvent& e) {
                return e.kind == Kind::SyncFolder;
            });
            const size_t gone = find(complete, [&](const db::FileEvent& e) {
                return e.kind == Kind::Remove && under(e.path, work);
            });
            EXPECT_LT(lasting, gone);
            EXPECT_LT(gone, log.size());
            at = gone;
        }
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().kind, Kind::SyncFolder);
    }
}

}  // namespace
