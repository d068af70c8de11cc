// The backup and restore of a practice against gzip -9 and gunzip on the same files.
//
// Usage: backup_bench [--smoke] [--patients N] [--practice DIR PREFIX]
//   --practice: an existing practice (build/make-sample-practice DIR DEMO 100000 1 makes the
//   large one); otherwise a sample practice of N patients (default 2000) is generated in a
//   temporary folder. --smoke: 200 patients, to check the program runs.
// Prints the seconds of each; the aim is a backup in at most half of gzip -9's time and a
// restore in at most gunzip's.
//
// Kept fair: both sides read the same files, warm in the page cache (the practice was just
// written or read); gzip -9 writes its stream to a real file and gunzip writes the files' bytes
// to a real file, as the restore writes real files; each side syncs what it wrote before its
// clock stops (the backup its archive, the restore its files, gzip and gunzip their output). The backup reads its archive back and checks it, as the backup dialog runs it; gzip -9
// checks nothing. Each timing starts with no dirty pages left by the one before (a sync, not
// timed).
// There are two rounds, ours first in the one and theirs first in the other; each side's time
// is the sum of both rounds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <unistd.h>

#include "backup/archive/archive_masks.h"
#include "backup/archive/ubackpro.h"
#include "sample_practice/sample_practice.h"

using namespace tolvenix;

namespace {

int fail(const QString& what) {
    std::fprintf(stderr, "backup_bench: %s\n", qPrintable(what));
    return 1;
}

// Seconds of one step, started with nothing left for the disk to write.
template <typename Step>
double timed(Step step) {
    ::sync();
    QElapsedTimer clock;
    clock.start();
    step();
    return clock.nsecsElapsed() / 1e9;
}

void shell(const QString& command) { QProcess::execute("sh", {"-c", command}); }

struct Seconds {
    double backup = 0, restore = 0, gzip = 0, gunzip = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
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
        t.backup += timed([&] {
            if (backup.Backup() != 0) error = backup.lastError();
        });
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
        t.restore += timed([&] {
            if (restore.Restore() != 0) error = restore.lastError();
        });
    };
    // gzip -9 of the same files as one stream, then gunzip of it into a file.
    auto theirs = [&](Seconds& t) {
        QFile::remove(gzipDir + "/all.gz");
        QFile::remove(gzipDir + "/all");
        t.gzip += timed([&] {
            shell(QStringLiteral("cat %1 | gzip -9 > '%2/all.gz' && sync '%2/all.gz'")
                      .arg(files.join(' '), gzipDir));
        });
        t.gunzip +=
            timed([&] { shell(QStringLiteral("gunzip -c '%1/all.gz' > '%1/all' && sync '%1/all'").arg(gzipDir)); });
    };
    std::printf("backup_bench: our backup (checked) and restore against gzip -9 and gunzip of the"
                " same warm files; each side syncs what it writes inside its clock; two rounds,"
                " each side first in one\n");
    Seconds t;
    ours(t);
    if (!error.isEmpty()) return fail(error);
    theirs(t);
    theirs(t);
    ours(t);
    if (!error.isEmpty()) return fail(error);

    std::printf("files: %d, %.1f MB; seconds of two rounds\n", int(files.size()), bytes / 1e6);
    std::printf("backup  %8.3f s   gzip -9 %8.3f s   (%.2f of gzip's time; aim <= 0.50)\n",
                t.backup, t.gzip, t.backup / t.gzip);
    std::printf("restore %8.3f s   gunzip  %8.3f s   (%.2f of gunzip's time; aim <= 1.00)\n",
                t.restore, t.gunzip, t.restore / t.gunzip);
    return 0;
}
