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
#include "maintenance_test_support.h"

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
        const QString expected = crash == 0 || crash == steps.size() ? QString()
                                 : finished
                                     ? MaintenanceText::InterruptedRunFinishedMessage("DATA17.dbf")
                                     : MaintenanceText::InterruptedRunUndoneMessage("DATA17.dbf");
        EXPECT_EQ(*settled, expected);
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

// A file-size limit stands in for a disk that fills up while the new table is written: the run
// stops, says so, and the table is exactly as it was, index and all.
TEST(InterruptedRun, ADiskThatFillsDuringTheCopyLeavesTheOldTable) {
    for (MaintenanceMode mode : {MaintenanceMode::Pack, MaintenanceMode::Rebuild}) {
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
        full.rlim_cur = rlim_t(QFileInfo(table).size() / 2);
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &full), 0);
        const bool done = run.Process(mode, only(TableNo::Recall));
        ::setrlimit(RLIMIT_FSIZE, &saved);
        ::signal(SIGXFSZ, oldHandler);

        EXPECT_FALSE(done);
        ASSERT_FALSE(messages.shown().isEmpty());
        EXPECT_TRUE(messages.lastText().startsWith("DATA17.dbf could not be rebuilt"))
            << messages.lastText().toStdString();
        practice.closeAll();
        EXPECT_EQ(setOf(base), before);
        EXPECT_EQ(practice.rows(TableNo::Recall), rows);
        EXPECT_TRUE(WorkFiles::ExistingFiles(WorkFiles::WorkBase(table)).isEmpty());
    }
}

}  // namespace
