// The backup and restore of a practice against gzip -9 and gunzip on the same files.
//
// Usage: backup_bench [--smoke] [--patients N] [--practice DIR PREFIX]
//   --practice: an existing practice (build/make-sample-practice DIR DEMO 100000 1 makes the
//   large one); otherwise a sample practice of N patients (default 2000) is generated in a
//   temporary folder. --smoke: 200 patients, to check the program runs.
// Prints wall-clock and CPU seconds of each side and both ratios; the aim is a backup in at most
// half of gzip -9's time and a restore in at most gunzip's, met only when both ratios are
// within it:
//   RESULT <backup|restore|restore_fair> ours_s=<n> theirs_s=<n> ratio=<n> ours_cpu_s=<n>
//          theirs_cpu_s=<n> cpu_ratio=<n> target=<n> met=<yes|no>
// The restore builds every index of the practice from its restored rows and proves it, which
// gunzip does not: restore_fair sets it against gunzip plus SQLite building the same indexes
// (one per tag, on the columns its key reads) from the same rows, loaded into its tables before
// its clock starts; SQLite commits them synchronous=FULL, as the restore syncs its files, with
// the memory of the maintenance bench (a map and a cache of its whole file, its sorts in
// memory).
//
// Kept fair: both sides read the same files, warm in the page cache (the practice was just
// written or read); gzip -9 reads each file itself and writes its stream to a real file, and
// gunzip writes the files' bytes to a real file, as the restore writes real files; each side
// syncs what it wrote before its clock stops (the backup its archive, the restore its files,
// gzip and gunzip their output). The backup reads its archive back and checks it, as the backup
// dialog runs it; gzip -9 checks nothing. Each timing starts with no dirty pages left by the
// one before (a sync, not timed).
// Threads: ours compresses and inflates on one thread per processor, gzip and gunzip on one, so
// the wall ratio shows ours' threads; the CPU ratio (every thread of this program and of the
// programs it ran) does not, which is why met needs both.
// Huge pages are off for the whole process (both sides), as SQLite has no setting to ask for
// them and our index builds would otherwise have them.
// There are two rounds, ours first in the one and theirs first in the other; each side's time
// is the sum of both rounds.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "backup/archive/archive_masks.h"
#include "backup/archive/ubackpro.h"
#include "bench_support.h"
#include "sqlite_practice.h"
#include "sqlite_sorter.h"
#include "sample_practice/sample_practice.h"

using namespace tolvenix;
using bench::Timing;
using bench::timingOf;

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "backup_bench: %s\n", qPrintable(what));
    return 1;
}

void shell(const QString& command) { QProcess::execute("sh", {"-c", command}); }

void add(Timing& sum, const Timing& t) {
    sum.wallMs += t.wallMs;
    sum.cpuMs += t.cpuMs;
}

struct Seconds {
    Timing backup, restore, gzip, gunzip, sqliteIndexes;
};

// SQLite building the indexes of the practice in `dir` from its rows, loaded into `file` first
// (not timed).
Timing sqliteIndexes(const QString& dir, const QString& prefix, const QString& file) {
    QFile::remove(file);
    QFile::remove(file + "-wal");
    QFile::remove(file + "-shm");
    bench::Sql sql(file.toStdString());
    const std::vector<bench::SqlTable> tables = bench::loadSql(sql, dir, prefix, false);
    sql.exec("PRAGMA mmap_size=1099511627776; PRAGMA temp_store=MEMORY");
    sql.exec("PRAGMA cache_size=" +
             std::to_string(-(bench::query(sql, "PRAGMA page_count") *
                                  bench::query(sql, "PRAGMA page_size") / 1024 +
                              1024)));
    sql.exec("PRAGMA synchronous=FULL");
    sql.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    return timingOf([&] {
        sql.exec("BEGIN");
        for (const bench::SqlTable& t : tables)
            for (const std::string& index : t.indexes) sql.exec(index);
        sql.exec("COMMIT");
        // The log's pages into the database file, as the restore's files are in place.
        sql.exec("PRAGMA wal_checkpoint");
    });
}

void printLine(const char* what, const Timing& ours, const Timing& theirs, double target) {
    std::printf("RESULT %s ours_s=%.3f theirs_s=%.3f ratio=%.2f ours_cpu_s=%.3f theirs_cpu_s=%.3f"
                " cpu_ratio=%.2f target=%.2f met=%s\n",
                what, ours.wallMs / 1000, theirs.wallMs / 1000, ours.wallMs / theirs.wallMs,
                ours.cpuMs / 1000, theirs.cpuMs / 1000, ours.cpuMs / theirs.cpuMs, target,
                bench::targetMet(ours, theirs, target) ? "yes" : "no");
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    bench::hugePagesOffForBothSides();
    bench::sortInMemoryLikeOurIndexBuilds();
    const QStringList args = app.arguments();
    int patients = args.contains("--smoke") ? 200 : 2000;
    if (int at = int(args.indexOf("--patients")); at > 0 && at + 1 < args.size()) {
        patients = args[at + 1].toInt();
    }
    QTemporaryDir work;
    if (!work.isValid()) return fail("no temporary folder");
    QString dir = work.filePath("practice");
    QString prefix = "DEMO";
    if (int at = int(args.indexOf("--practice")); at > 0 && at + 2 < args.size()) {
        dir = args[at + 1];
        prefix = args[at + 2];
    } else {
        QDir().mkpath(dir);
        const QString error =
            WriteSamplePractice(dir, prefix, patients, 1, QCoreApplication::applicationDirPath() + "/..");
        if (!error.isEmpty()) return fail(error);
    }
    const QString archiveDir = work.filePath("archive");
    const QString restoreDir = work.filePath("restore");
    const QString gzipDir = work.filePath("gzip");
    for (const QString& d : {archiveDir, restoreDir, gzipDir}) QDir().mkpath(d);

    QStringList files;
    int64_t bytes = 0;
    QString error;
    // Our backup and restore; each restore goes into an empty folder.
    auto ours = [&](Seconds& t) {
        archive::TUBackPro backup;
        backup.BackupDestination = archiveDir;
        backup.IncludeNames = archive::PracticeMasks(prefix, QDir::cleanPath(dir));
        backup.VerifyDuringBackup = true;
        add(t.backup, timingOf([&] {
                if (backup.Backup() != 0) error = backup.lastError();
            }));
        files.clear();
        bytes = 0;
        for (const auto& e : backup.entries()) {
            bytes += e.size;
            files << "'" + QString::fromStdString(e.path) + "'";
        }
        QDir(restoreDir).removeRecursively();
        QDir().mkpath(restoreDir);
        archive::TUBackPro restore;
        restore.BackupDestination = archiveDir;
        // As the restore dialog runs it: each table checked with its memo file and its indexes
        // built from its rows.
        archive::PreparePracticeRestore(restore, restoreDir, prefix);
        add(t.restore, timingOf([&] {
                if (restore.Restore() != 0) error = restore.lastError();
            }));
    };
    // gzip -9 of the same files, read by gzip itself, into one file, then gunzip of it into a
    // file, then SQLite building the indexes of the rows the restore wrote.
    auto theirs = [&](Seconds& t) {
        QFile::remove(gzipDir + "/all.gz");
        QFile::remove(gzipDir + "/all");
        add(t.gzip, timingOf([&] {
                shell(QStringLiteral("gzip -9 -c %1 > '%2/all.gz' && sync '%2/all.gz'")
                          .arg(files.join(' '), gzipDir));
            }));
        add(t.gunzip, timingOf([&] {
                shell(QStringLiteral("gunzip -c '%1/all.gz' > '%1/all' && sync '%1/all'").arg(gzipDir));
            }));
        // The rows our last restore wrote (the same in every round).
        add(t.sqliteIndexes, sqliteIndexes(restoreDir, prefix, work.filePath("indexes.sqlite")));
    };
    std::printf("backup_bench: our backup (checked) and restore against gzip -9 and gunzip of the"
                " same warm files; each side syncs what it writes inside its clock, which starts"
                " after a sync; ours on a thread per processor, gzip and gunzip on one; wall-clock"
                " and CPU time (every thread, and the programs run); met needs both ratios; two"
                " rounds, each side first in one; restore_fair: gunzip plus SQLite %s building the"
                " same indexes from the same rows (synchronous=FULL); huge pages off for the whole"
                " process\n",
                sqlite3_libversion());
    Seconds t;
    ours(t);
    if (!error.isEmpty()) return fail(error);
    theirs(t);
    theirs(t);
    ours(t);
    if (!error.isEmpty()) return fail(error);

    std::printf("files: %d, %.1f MB; seconds of two rounds\n", int(files.size()), bytes / 1e6);
    printLine("backup", t.backup, t.gzip, 0.5);
    printLine("restore", t.restore, t.gunzip, 1.0);
    const Timing fair{t.gunzip.wallMs + t.sqliteIndexes.wallMs, t.gunzip.cpuMs + t.sqliteIndexes.cpuMs};
    printLine("restore_fair", t.restore, fair, 1.0);
    return 0;
}
