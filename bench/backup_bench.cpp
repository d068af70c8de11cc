// The backup and restore of a practice against gzip -9 and gunzip on the same files.
//
// Usage: backup_bench [--smoke] [--patients N] [--practice DIR PREFIX] [--plant KIND]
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
// Every round checks each side's answer outside the clock and stops with an error when one is
// wrong: the restored files are the files the backup read (the tables and memo files byte for
// byte, each index, which the restore builds anew, with the same tags and proved against the
// restored rows); gunzip's output is the files gzip was given, one after another; SQLite holds
// every table of the practice, each with every index, counting its rows; every command ends with
// exit status 0.
// --plant KIND: a fault put in on purpose, which those checks must stop at: ours-not-run (our
// restore left out), sqlite-not-run (SQLite's indexes left out), failed-command (gunzip given a
// file that is not there).
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <map>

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

// A fault planted on purpose (--plant), to show that the checks catch it.
enum class Plant { None, OursNotRun, SqliteNotRun, FailedCommand };
Plant g_plant = Plant::None;

// Runs a shell command; stops the program when it fails.
void shell(const QString& command) {
    const int status = QProcess::execute("sh", {"-c", command});
    if (status != 0)
        bench::die(QStringLiteral("exit status %1 of: %2").arg(status).arg(command.left(300)));
}

// Stops the program unless the file at `path` holds `bytes` from its offset `at` on (or to its
// end when `whole`); `at` moves past them.
void sameBytes(QFile& file, qint64& at, const QString& path, bool whole) {
    QFile other(path);
    if (!other.open(QIODevice::ReadOnly)) bench::die("cannot read " + path);
    if (!file.seek(at)) bench::die("cannot read " + file.fileName());
    constexpr qint64 kChunk = 1 << 20;
    for (;;) {
        const QByteArray want = other.read(kChunk);
        if (want.isEmpty()) break;
        if (file.read(want.size()) != want)
            bench::die(QStringLiteral("%1 differs from %2").arg(file.fileName(), path));
        at += want.size();
    }
    if (whole && !file.atEnd()) bench::die(file.fileName() + " is longer than " + path);
}

// The tags of the table at `dbf` (name, key, condition, order).
std::vector<std::string> tagsOf(const QString& dbf) {
    auto c = db::Cursor::open(dbf.toStdString(), db::AccessMode::ReadOnly);
    if (!c) bench::die(QString::fromStdString(c.status().message()));
    std::vector<std::string> tags;
    for (const db::IndexTagInfo& t : (*c)->table().indexTags())
        tags.push_back(t.name + "|" + t.expression + "|" + t.forExpression +
                       (t.descending ? "|D" : "|A"));
    return tags;
}

// Stops the program unless every file the backup read was restored into `restoreDir`: the table
// and memo files byte for byte, and each index, which the restore builds from the rows, with the
// original's tags, proved against the restored rows.
void sameFilesRestored(const QStringList& originals, const QString& restoreDir) {
    for (const QString& original : originals) {
        const QFileInfo info(original);
        const QString path = restoreDir + "/" + info.fileName();
        QFile restored(path);
        if (!restored.open(QIODevice::ReadOnly)) bench::die("the restore left out " + original);
        if (info.suffix().compare("cdx", Qt::CaseInsensitive) != 0) {
            qint64 at = 0;
            sameBytes(restored, at, original, true);
            continue;
        }
        const QString table = info.completeBaseName() + ".dbf";
        const QString restoredTable = restoreDir + "/" + table;
        if (tagsOf(restoredTable) != tagsOf(info.absolutePath() + "/" + table))
            bench::die(path + " has other tags than " + original);
        auto c = db::Cursor::open(restoredTable.toStdString(), db::AccessMode::ReadOnly);
        if (!c) bench::die(QString::fromStdString(c.status().message()));
        if (db::Status s = (*c)->table().checkIndex(); !s)
            bench::die(path + ": " + QString::fromStdString(s.message()));
    }
}

// Stops the program unless gunzip's output is the files gzip was given, one after another.
void sameFilesUnzipped(const QStringList& originals, const QString& unzipped) {
    QFile all(unzipped);
    if (!all.open(QIODevice::ReadOnly)) bench::die("cannot read " + unzipped);
    qint64 at = 0;
    for (const QString& original : originals) sameBytes(all, at, original, false);
    if (at != all.size()) bench::die(unzipped + " is longer than the files given to gzip");
}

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
    const Timing timing = timingOf([&] {
        if (g_plant == Plant::SqliteNotRun) return;
        sql.exec("BEGIN");
        for (const bench::SqlTable& t : tables)
            for (const std::string& index : t.indexes) sql.exec(index);
        sql.exec("COMMIT");
        // The log's pages into the database file, as the restore's files are in place.
        sql.exec("PRAGMA wal_checkpoint");
    });
    // Every table of the practice there, each index built and holding every row.
    int tableFiles = 0;
    for (int table = 1; table <= TableNo::Count; ++table)
        if (QFileInfo::exists(dir + "/" + TableFileName(prefix, table))) ++tableFiles;
    if (tableFiles == 0 || int(tables.size()) != tableFiles)
        bench::die(QStringLiteral("SQLite has %1 of the %2 tables of the practice")
                       .arg(tables.size())
                       .arg(tableFiles));
    for (const bench::SqlTable& t : tables) {
        const long long rows = bench::query(sql, "SELECT count(*) FROM " + t.name);
        for (size_t i = 0; i < t.indexes.size(); ++i) {
            const std::string index = t.name + "_" + std::to_string(i + 1);
            const long long exists = bench::query(
                sql, "SELECT count(*) FROM sqlite_schema WHERE type = 'index' AND name = '" +
                         index + "'");
            const long long indexed =
                exists ? bench::query(sql, "SELECT count(*) FROM " + t.name + " INDEXED BY " +
                                               index)
                       : -1;
            if (indexed != rows)
                bench::die(QStringLiteral("SQLite's index %1 holds %2 of %3 rows (-1: none)")
                               .arg(QString::fromStdString(index))
                               .arg(indexed)
                               .arg(rows));
        }
    }
    return timing;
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
    if (int at = int(args.indexOf("--plant")); at > 0) {
        const std::map<QString, Plant> plants = {{"ours-not-run", Plant::OursNotRun},
                                                 {"sqlite-not-run", Plant::SqliteNotRun},
                                                 {"failed-command", Plant::FailedCommand}};
        const auto plant = at + 1 < args.size() ? plants.find(args[at + 1]) : plants.end();
        if (plant == plants.end()) return fail("--plant takes ours-not-run, sqlite-not-run or"
                                               " failed-command");
        g_plant = plant->second;
    }
    int patients = args.contains("--smoke") ? 200 : 2000;
    if (int at = int(args.indexOf("--patients")); at > 0 && at + 1 < args.size()) {
        patients = args[at + 1].toInt();
    }
    QTemporaryDir work;
    if (!work.isValid()) return fail("no temporary folder");
    bench::scratchFolders().push_back(work.path());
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

    QStringList files, paths;  // quoted for the shell, and as they are
    int64_t bytes = 0;
    QString error;
    // Our backup and restore; each restore goes into an empty folder.
    auto ours = [&](Seconds& t) {
        // A fresh archive each round, so a restore reads what this round's backup wrote.
        QDir(archiveDir).removeRecursively();
        QDir().mkpath(archiveDir);
        archive::TUBackPro backup;
        backup.BackupDestination = archiveDir;
        backup.IncludeNames = archive::PracticeMasks(prefix, QDir::cleanPath(dir));
        backup.VerifyDuringBackup = true;
        add(t.backup, timingOf([&] {
                if (backup.Backup() != 0) error = backup.lastError();
            }));
        if (!error.isEmpty()) bench::die(error);
        files.clear();
        paths.clear();
        bytes = 0;
        for (const auto& e : backup.entries()) {
            bytes += e.size;
            files << "'" + QString::fromStdString(e.path) + "'";
            paths << QString::fromStdString(e.path);
        }
        if (paths.isEmpty()) bench::die("the backup took no file");
        QDir(restoreDir).removeRecursively();
        QDir().mkpath(restoreDir);
        archive::TUBackPro restore;
        restore.BackupDestination = archiveDir;
        // As the restore dialog runs it: each table checked with its memo file and its indexes
        // built from its rows.
        archive::PreparePracticeRestore(restore, restoreDir, prefix);
        add(t.restore, timingOf([&] {
                if (g_plant == Plant::OursNotRun) return;
                if (restore.Restore() != 0) error = restore.lastError();
            }));
        if (!error.isEmpty()) bench::die(error);
        sameFilesRestored(paths, restoreDir);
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
        const QString archive = g_plant == Plant::FailedCommand ? "missing.gz" : "all.gz";
        add(t.gunzip, timingOf([&] {
                shell(QStringLiteral("gunzip -c '%1/%2' > '%1/all' && sync '%1/all'")
                          .arg(gzipDir, archive));
            }));
        sameFilesUnzipped(paths, gzipDir + "/all");
        // The rows our last restore wrote (the same in every round).
        add(t.sqliteIndexes, sqliteIndexes(restoreDir, prefix, work.filePath("indexes.sqlite")));
    };
    std::printf("backup_bench: our backup (checked) and restore against gzip -9 and gunzip of the"
                " same warm files; each side syncs what it writes inside its clock, which starts"
                " after a sync; ours on a thread per processor, gzip and gunzip on one; wall-clock"
                " and CPU time (every thread, and the programs run); met needs both ratios; two"
                " rounds, each side first in one; restore_fair: gunzip plus SQLite %s building the"
                " same indexes from the same rows (synchronous=FULL); huge pages off for the whole"
                " process; every round checks the restored files, gunzip's output, SQLite's"
                " indexes and every command's exit status\n",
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
